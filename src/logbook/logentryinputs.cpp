#include "frmlogentry.h"

#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "picturebutton.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "starrating.h"

#include <QLabel>

// The condition faces, the site rating and the gear figure of the dive.
namespace logbook {

namespace {

const char *const conditionColumns[] = {"Log_Weather", "Log_Visibility", "Log_Current",
                                        "Log_Temperature"};
const char *const gearColumns[] = {"Log_Hood", "Log_Gloves", "Log_Booties"};

} // namespace

void TfrmLogEntry::subShowPictureInputs()
{
    for (int row = 0; row < conditionCount; ++row) {
        const int stored = m_log.value(QLatin1String(conditionColumns[row])).toInt();
        subSelectFace(row, stored >= 1 && stored <= 4 ? stored : 0);
    }
    m_rating = m_log.value(QStringLiteral("Log_Rating")).toInt();
    m_shownRatingPicture = noStarPicture;
    const int suit = m_log.value(QStringLiteral("Log_Suit")).toInt();
    m_gear = fnWearableGear({suit >= 1 && suit <= drySuit ? suit : 0,
                             m_log.value(QLatin1String(gearColumns[0])).toBool(),
                             m_log.value(QLatin1String(gearColumns[1])).toBool(),
                             m_log.value(QLatin1String(gearColumns[2])).toBool()});
}

void TfrmLogEntry::subWritePictureInputs()
{
    for (int row = 0; row < conditionCount; ++row)
        m_log.setValue(QLatin1String(conditionColumns[row]), m_conditions.at(std::size_t(row)));
    m_log.setValue(QStringLiteral("Log_Rating"), m_rating);
    // Gear the buttons cannot show (say, from another installation) stays as stored until
    // the diver picks gear here.
    if (!m_gearChanged)
        return;
    m_log.setValue(QStringLiteral("Log_Suit"), m_gear.suit);
    m_log.setValue(QLatin1String(gearColumns[0]), m_gear.hood ? 1 : 0);
    m_log.setValue(QLatin1String(gearColumns[1]), m_gear.gloves ? 1 : 0);
    m_log.setValue(QLatin1String(gearColumns[2]), m_gear.booties ? 1 : 0);
}

// A chosen face stays chosen: a row never goes back to "not given".
void TfrmLogEntry::subSelectFace(int row, int face)
{
    m_conditions.at(std::size_t(row)) = face;
    for (int k = 1; k <= 4; ++k)
        imgConditions.at(std::size_t(row)).at(std::size_t(k - 1))->setSelected(k == face);
}

void TfrmLogEntry::imgWeather_1Click(int face)
{
    subSelectFace(0, face);
    m_log.edit();
}

void TfrmLogEntry::imgVisibility_1Click(int face)
{
    subSelectFace(1, face);
    m_log.edit();
}

void TfrmLogEntry::imgCurrent_1Click(int face)
{
    subSelectFace(2, face);
    m_log.edit();
}

void TfrmLogEntry::imgTemperature_1Click(int face)
{
    subSelectFace(3, face);
    m_log.edit();
}

void TfrmLogEntry::subShowRating(bool hover)
{
    const int picture = fnRatingPicture(m_rating, m_hoverRating, hover);
    if (picture == m_shownRatingPicture)
        return;
    const QPixmap strip = m_context.frmData->imgSmallStars.pixmap(picture);
    if (strip.isNull()) {
        m_context.dialogs->message(QString::number(picture));
        return;
    }
    imgStars_Rating->setPixmap(strip);
    m_shownRatingPicture = picture;
}

void TfrmLogEntry::imgStars_RatingMouseMove(int x)
{
    subShowRating(false);
    m_hoverRating = fnHoverRating(x);
    subShowRating(true);
}

void TfrmLogEntry::imgStars_RatingMouseDown()
{
    m_rating = m_hoverRating;
    m_log.edit();
}

void TfrmLogEntry::panStarsMouseMove()
{
    subShowRating(false);
}

void TfrmLogEntry::imgHangman_Click(int tag)
{
    m_gear = fnGearAfterClick(m_gear, tag);
    m_gearChanged = true;
    m_log.edit();
    subShowHangman();
}

void TfrmLogEntry::subShowHangman()
{
    const bool selected[] = {m_gear.suit == 1, m_gear.suit == 2, m_gear.suit == drySuit,
                             m_gear.booties,   m_gear.gloves,    m_gear.hood};
    for (std::size_t i = 0; i < imgGear.size(); ++i)
        imgGear.at(i)->setSelected(selected[i]);
    m_figureIndex = fnHangmanIndex(m_gear.suit, m_gear.hood, m_gear.gloves, m_gear.booties);
    imgHangMan->setPixmap(m_context.frmData->imgHangMen.pixmap(m_figureIndex));
}

} // namespace logbook
