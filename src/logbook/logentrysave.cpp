#include "frmlogentry.h"

#include "engine/batchtransaction.h"
#include "engine/localstatements.h"
#include "engine/recalculation.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "locations/addplace.h"
#include "locations/placematch.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"
#include "platform_widgets/dateedit.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>

// Checking and saving a dive.
namespace logbook {

namespace {

QByteArray pngOf(const QPixmap &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

} // namespace

bool TfrmLogEntry::subCheckDate()
{
    if (!platform::fnDatesReadable(this))
        return false;
    if (m_log.value(QStringLiteral("Log_Date")).toDouble() > 0)
        return true;
    m_context.dialogs->message(QStringLiteral("Please enter dive date."));
    txtLog_Date->setFocus();
    return false;
}

int TfrmLogEntry::subFindPreviousDive(int diveNumber, double dateTime)
{
    QSqlQuery dives = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Date, Log_Dive_Time_In, Log_Dive_Number FROM tblLog "
                       "WHERE Log_Sync_Status <> 3 AND Log_Dive_Number <> :number "
                       "AND (Log_Date <= :date OR Log_Date IS NULL) "
                       "ORDER BY Log_Date DESC, Log_Dive_Time_In DESC"),
        {{QStringLiteral("number"), diveNumber}, {QStringLiteral("date"), dateTime}});
    const qint64 moment = platform::daytime::toSeconds(dateTime);
    while (dives.next())
        if (platform::daytime::toSeconds(dives.value(0).toDouble() + dives.value(1).toDouble()) <
            moment)
            return dives.value(2).toInt();
    return 0;
}

void TfrmLogEntry::subSaveLogEntry()
{
    if (!isEditing())
        return;
    const bool inserting = m_log.state() == platform::DataSet::State::Insert;
    const platform::Record typed = m_log.record();
    try {
        // Post, renumbering, recalculation and place registration happen whole or not at
        // all: a failure halfway leaves no renumbered dives with stale figures.
        engine::BatchTransaction transaction;
        subWriteLogEntry(inserting);
        transaction.commit();
    } catch (...) {
        subResumeEditing(typed, inserting);
        throw;
    }
    platform::DataSet &logbook = *m_context.frmData->qryLogbook;
    foundation::subReopenQuery(logbook);
    logbook.locate(QStringLiteral("Log_Seq"), m_log.value(QStringLiteral("Log_Seq")));
}

void TfrmLogEntry::subWriteLogEntry(bool inserting)
{
    const int diveNumber = m_log.value(QStringLiteral("Log_Dive_Number")).toInt();
    int previousDive = -1;
    int recalculateFrom = diveNumber;
    const int liveDives = foundation::fnLocalInteger(
        QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status <> 3"));
    if (!(inserting && liveDives == 0) && !(!inserting && liveDives == 1)) {
        const TLogEntrySnapshot dive = fnLogEntrySnapshot(m_log);
        previousDive = subFindPreviousDive(diveNumber, dive.date + dive.timeIn);
        // From the dive before its old place or before its new one, whichever is earlier:
        // a dive moved later leaves the dives after its old place with a new predecessor.
        recalculateFrom = std::min(diveNumber - 1, previousDive);
    }

    subWritePictureInputs();
    // With no earlier dive, the total starts from the diver's earlier bottom time; it is
    // right even when nothing calls for a recalculation.
    if (previousDive <= 0)
        m_log.setValue(QStringLiteral("Log_Bottom_Time_TD"),
                       fnPreviousBottomTime() +
                           m_log.value(QStringLiteral("Log_Bottom_Time")).toInt());
    m_log.setValue(QStringLiteral("Log_Hangman"),
                   pngOf(m_context.frmData->imgHangMen.pixmap(m_figureIndex)));
    m_log.setValue(QStringLiteral("Log_Hangman_Index"), m_figureIndex);
    m_log.setValue(QStringLiteral("Log_Air_Consumption_Visible"), panTrendLine->isHidden() ? 0 : 1);
    m_log.setValue(QStringLiteral("Log_Air_Consumption_Top"), m_trendLineTop);
    m_log.setValue(QStringLiteral("Location_ID"), fnDiveLocationId());
    m_log.post();

    if (m_log.value(QStringLiteral("Log_Dive_Number")).toInt() != previousDive + 1)
        engine::subRenumberDives();
    if (!fnLogEntrySnapshot(m_log).sameAs(m_opening))
        engine::subRecalculateLogbook(recalculateFrom);

    const QString country = m_log.value(QStringLiteral("Log_Country")).toString();
    if (!country.isEmpty() && m_context.countryList->FindByName(country))
        locations::subAddPlace(*m_context.countryList, country,
                               m_log.value(QStringLiteral("Log_Region")).toString(),
                               m_log.value(QStringLiteral("Log_Location")).toString());
}

void TfrmLogEntry::subResumeEditing(const platform::Record &typed, bool inserting)
{
    if (isEditing())
        return; // the post itself failed: the row is still being edited
    const QString key = m_log.keyColumn();
    m_log.close();
    m_log.setParam(key, inserting ? QVariant(0) : typed.value(key));
    m_log.open();
    if (inserting)
        m_log.append();
    else
        m_log.edit();
    for (const QString &column : m_log.columnNames())
        if (column != key)
            m_log.setValue(column, typed.value(column));
}

QStringList TfrmLogEntry::fnPlaceTexts() const
{
    return {m_log.value(QStringLiteral("Log_Country")).toString(),
            m_log.value(QStringLiteral("Log_Region")).toString(),
            m_log.value(QStringLiteral("Log_Location")).toString()};
}

qint32 TfrmLogEntry::fnDiveLocationId() const
{
    const QStringList texts = fnPlaceTexts();
    if (m_pickedSite && m_pickedSite->texts == texts)
        return m_pickedSite->id;
    return locations::fnLocationIdOf(*m_context.countryList, texts.at(0), texts.at(1), texts.at(2));
}

int TfrmLogEntry::fnPreviousBottomTime()
{
    return foundation::fnLocalInteger(QStringLiteral("SELECT Diver_Previous_BT FROM tblDiver"));
}

} // namespace logbook
