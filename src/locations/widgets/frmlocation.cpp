/*
 * Edits one row of the shared qryLocation dataset: either a new dive site appended with defaults,
 * or an existing one put in edit state. subOpen must run before exec. It reopens the query for the
 * Location_Seq, decides which controls show, and refreshes the FieldBinder that ties most controls
 * to columns. The subShow methods draw the choices, pictures, difficulty level and position
 * problems from the dataset and from state the dialog keeps itself. cmdSaveClick checks the
 * country, region, names and positions, then hands subSaveSite the row, the committed level and
 * whether shared columns changed; subSaveSite also updates the browser tree.
 */
#include "frmlocation.h"

#include "authorlinks.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "frmlocations.h"
#include "frmselectlocation.h"
#include "levelpicture.h"
#include "locations/difficulty.h"
#include "locations/locationqueries.h"
#include "locations/placenames.h"
#include "locations/placesave.h"
#include "locations/placesql.h"
#include "locations/position.h"
#include "locations/sitepicture.h"
#include "placeeditorparts.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/fieldbinder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace locations {

namespace {

// The help topic used both for the context help and for the Help button.
constexpr int locationTopic = 7;

// Edits to these columns set m_changed, which subSaveSite receives; other bound columns, such as
// Location_Notes or Location_Publish, do not set it.
const QStringList sharedColumns{
    QStringLiteral("Location_Name"),       QStringLiteral("LocationType_ID"),
    QStringLiteral("Location_Depth"),      QStringLiteral("Location_Depth_Text"),
    QStringLiteral("Location_Drift"),      QStringLiteral("Location_Night"),
    QStringLiteral("Location_Snorkel"),    QStringLiteral("Location_Visibility"),
    QStringLiteral("Location_Overview"),   QStringLiteral("Location_What_To_See"),
    QStringLiteral("Location_Conditions"), QStringLiteral("Location_Dive_Plan"),
    QStringLiteral("Location_Latitude"),   QStringLiteral("Location_Longitude"),
    QStringLiteral("Location_Access"),     QStringLiteral("Location_How_To_Get_There"),
    QStringLiteral("Location_Map"),        QStringLiteral("Location_Private")};

// The new model is owned by the completer, so it lives as long as the editor's completer does.
void setCompletion(QLineEdit *editor, const QStringList &names)
{
    editor->completer()->setModel(new QStringListModel(names, editor->completer()));
}

} // namespace

TfrmLocation::TfrmLocation(foundation::Context &context, TBrowserTree &browser, QWidget *parent)
    : QDialog(parent), m_context(context), m_browser(browser), m_site(*context.frmData->qryLocation)
{
    setObjectName(QStringLiteral("frmLocation"));
    setWindowTitle(QStringLiteral("Dive Site"));
    platform::setHelpContext(this, locationTopic);
    // The binder must exist before buildControls, which binds the controls to it.
    m_binder = new platform::FieldBinder(&m_site, this);
    buildControls();
    // Any setValue on a listed column counts, including the ones subOpen makes for a new site,
    // which is why subOpen clears the flag at its end.
    connect(&m_site, &platform::DataSet::valueChanged, this, [this](const QString &column) {
        if (sharedColumns.contains(column))
            m_changed = true;
    });
}

TfrmLocation::~TfrmLocation() = default;

void TfrmLocation::subOpen(const QString &countryName, const QString &regionName, int locationSeq)
{
    // The query is closed before its parameter changes and then reopened to fetch that site. A Seq
    // of 0, or one with no row, makes a new site.
    m_site.close();
    m_site.setParam(QStringLiteral("Location_Seq"), locationSeq);
    m_site.open();
    const bool existing = locationSeq != 0 && m_site.recordCount() > 0;
    // A new site starts at level 0.
    m_committedLevel = existing ? m_site.value(QStringLiteral("Location_Level")).toInt() : 0;
    m_hoverLevel = 0;
    // -1 matches no level, so subShowLevel below always sets the picture.
    m_shownLevel = -1;
    cboCountry_Name->setText(countryName);
    lblCountry_Name->setText(countryName);
    cboRegion_Name->setText(regionName);
    lblRegion_Name->setText(regionName);
    // Region completion needs the country's regions loaded; an unknown country leaves the
    // completion as it was.
    if (const auto country = m_context.countryList->FindByName(countryName)) {
        country->LoadRegions();
        setCompletion(cboRegion_Name, country->Regions->NameList());
    }
    const int diverId = fnDiverID();
    const std::array<QWidget *, 4> pickers{cboCountry_Name, cboRegion_Name, cmdSelectPlace.at(0),
                                           cmdSelectPlace.at(1)};
    // An existing site keeps its country and region: the editors and ellipsis buttons hide, and
    // the fixed labels show instead.
    for (QWidget *picker : pickers)
        picker->setVisible(!existing);
    lblCountry_Name->setVisible(existing);
    lblRegion_Name->setVisible(existing);
    cboRegion_NameHint->setVisible(!existing);
    if (existing) {
        // Only a site with Location_ID 0 can be renamed and have its overview edited; any other
        // site shows its name as fixed text.
        const bool local = m_site.value(QStringLiteral("Location_ID")).toInt() == 0;
        txtLocation_Name->setVisible(local);
        lblLocation_NameHint->setVisible(local);
        memLocation_Overview->setReadOnly(!local);
        lblLocation_Name->setVisible(!local);
        lblLocation_Name->setText(m_site.value(QStringLiteral("Location_Name")).toString());
        // Publishing is offered only when the site's author is this diver.
        const bool author = m_site.value(QStringLiteral("Location_Author_ID")).toInt() == diverId;
        m_sharing->chkPublish->setEnabled(author);
        m_sharing->lblPublishNote->setEnabled(author);
        m_site.edit();
    } else {
        lblLocation_Name->hide();
        // A new site starts with Location_ID 0, marked private, and with this diver as its author.
        m_site.append();
        m_site.setValue(QStringLiteral("Location_ID"), 0);
        m_site.setValue(QStringLiteral("Location_Private"), 1);
        m_site.setValue(QStringLiteral("Location_Author_ID"), diverId);
        m_site.setValue(QStringLiteral("Location_Author_Name"),
                        editorparts::fnDiverName(m_context));
    }
    m_storedName = existing ? m_site.value(QStringLiteral("Location_Name")).toString() : QString();
    // The binder fills the controls only once the row is in edit or insert state and has its
    // defaults.
    m_binder->refresh();
    cboRegion_NameHint->subShow();
    lblLocation_NameHint->subShow();
    // Read after the refresh, so that the positions as stored raise no problem until the diver
    // changes them.
    m_storedLatitude = m_site.value(QStringLiteral("Location_Latitude")).toString();
    m_storedLongitude = m_site.value(QStringLiteral("Location_Longitude")).toString();
    subShowPositionProblems();
    subShowChoices();
    subShowPictures();
    subShowLevel(false);
    // The rating picture is the imgSmallStars entry indexed by Location_Stars.
    const int stars = m_site.value(QStringLiteral("Location_Stars")).toInt();
    imgRating->setPixmap(m_context.frmData->imgSmallStars.pixmap(stars));
    lblVotes->setText(fnVotesVerbose(m_site.value(QStringLiteral("Location_Votes")).toInt()));
    pgLocation->setCurrentIndex(0);
    panAuthor->subShow(m_site, QStringLiteral("Location"));
    // Cleared last, because the setValue calls for a new site above change Location_Private, which
    // is a shared column.
    m_changed = false;
}

void TfrmLocation::subShowChoices()
{
    // findData gives -1 for a type not in the list, which leaves the combo box with no current
    // item.
    cboLocationType->setCurrentIndex(
        cboLocationType->findData(m_site.value(QStringLiteral("LocationType_ID"))));
    const int access = m_site.value(QStringLiteral("Location_Access")).toInt();
    // An access value of 1 to 3 checks its button; any other value clears the choice.
    if (QAbstractButton *choice = rgLocation_Access->button(access)) {
        choice->setChecked(true);
    } else if (QAbstractButton *checked = rgLocation_Access->checkedButton()) {
        // An exclusive group never lets its checked button be unchecked, so exclusivity is lifted
        // for a moment.
        rgLocation_Access->setExclusive(false);
        checked->setChecked(false);
        rgLocation_Access->setExclusive(true);
    }
}

void TfrmLocation::subShowPictures()
{
    const auto show = [this](QLabel *picture, const char *column) {
        const QImage stored = fnStoredPicture(m_site.value(QLatin1String(column)).toByteArray());
        picture->setPixmap(QPixmap::fromImage(stored));
        // An empty picture has height 0, so the label keeps at least 1 pixel; a picture 400 high
        // makes the label 400 high inside its scroll area.
        picture->setFixedHeight(std::max(1, stored.height()));
    };
    show(imgLocation_Map, "Location_Map");
    show(imgLocation_Picture, "Location_Picture");
}

void TfrmLocation::subShowLevel(bool hover)
{
    // While hovering, the picture follows the pointer; otherwise it shows the committed level.
    // fnLevelPicture turns the level into the picture index.
    const int level = fnLevelPicture(hover ? m_hoverLevel : m_committedLevel);
    // The picture is set only when it differs from the one shown. m_shownLevel moves only when
    // imgLevel has a picture for the index, so a null picture is tried again next time.
    if (level != m_shownLevel) {
        const QPixmap picture = m_context.frmData->imgLevel.pixmap(level);
        if (picture.isNull()) {
            m_context.dialogs->message(QString::number(level));
        } else {
            m_shownLevel = level;
            imgLevel->setPixmap(picture);
        }
    }
    // The word always names the committed level, not the hovered one; an empty word leaves the
    // previous text in place.
    const QString word = fnLevelWord(m_committedLevel);
    if (!word.isEmpty())
        lblLevel->setText(word);
}

void TfrmLocation::imgLevelMouseMove(int x)
{
    // The committed picture is drawn first, then the hover level is taken from x and its picture
    // replaces the committed one.
    subShowLevel(false);
    m_hoverLevel = fnHoverLevel(x);
    subShowLevel(true);
}

void TfrmLocation::imgLevelMouseDown()
{
    // A press commits whatever level the pointer last hovered over.
    m_committedLevel = m_hoverLevel;
    subShowLevel(true);
}

void TfrmLocation::panLevelMouseMove()
{
    subShowLevel(false);
}

bool TfrmLocation::eventFilter(QObject *watched, QEvent *event)
{
    // panLevel tracks the mouse, so a move over its margin, or leaving it, returns the picture to
    // the committed level.
    if (watched == panLevel &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave))
        panLevelMouseMove();
    // The event still goes on to its target.
    return QDialog::eventFilter(watched, event);
}

void TfrmLocation::cboCountry_NameExit()
{
    // A country name not in the list is cleared; a known one gives the region editor that
    // country's regions as completion.
    if (const auto country = m_context.countryList->FindByName(cboCountry_Name->text())) {
        country->LoadRegions();
        setCompletion(cboRegion_Name, country->Regions->NameList());
    } else {
        cboCountry_Name->clear();
    }
}

void TfrmLocation::cboCountry_NamePropertiesButtonClick(int depth)
{
    QString country = cboCountry_Name->text();
    QString region = cboRegion_Name->text();
    // depth says which ellipsis was pressed, 0 for country and 1 for region; on cancel neither
    // editor changes.
    if (!SelectCountryRegion(country, region, depth, this))
        return;
    cboCountry_Name->setText(country);
    // The country is applied first, so its region completion is loaded before the region text is
    // set.
    cboCountry_NameExit();
    cboRegion_Name->setText(region);
}

void TfrmLocation::cmdMapClick()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select Picture"), QString(),
        QStringLiteral("Pictures (*.jpg *.jpeg *.png);;All files (*)"));
    if (!path.isEmpty())
        subSetPicture(path, true);
}

void TfrmLocation::cmdPhotoClick()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select Picture"), QString(),
        QStringLiteral("Pictures (*.jpg *.jpeg *.png);;All files (*)"));
    if (!path.isEmpty())
        subSetPicture(path, false);
}

bool TfrmLocation::subSetPicture(const QString &path, bool map)
{
    const QString column =
        map ? QStringLiteral("Location_Map") : QStringLiteral("Location_Picture");
    // Both pictures are made as wide as the photo control.
    const TSitePicture picture = fnLoadSitePicture(path, imgLocation_Picture->width());
    // A refused file leaves the column untouched; the message says so when a picture is already
    // stored.
    if (!picture.error.isEmpty()) {
        const bool kept = !m_site.value(column).toByteArray().isEmpty();
        m_context.dialogs->message(
            kept ? picture.error + QStringLiteral("\nThe dive site keeps the picture it has.")
                 : picture.error);
        return false;
    }
    // Location_Map is a shared column, so a new map sets m_changed; a new photo does not.
    m_site.setValue(column, picture.stored);
    subShowPictures();
    return true;
}

void TfrmLocation::subShowPositionProblems()
{
    const struct
    {
        QLineEdit *edit;
        QLabel *problem;
        // A reference, so each check compares with the stored text exactly as subOpen set it.
        const QString &stored;
        PositionAxis axis;
    } positions[] = {
        {txtLocation_Latitude, lblLatitudeProblem, m_storedLatitude, PositionAxis::Latitude},
        {txtLocation_Longitude, lblLongitudeProblem, m_storedLongitude, PositionAxis::Longitude}};
    for (const auto &position : positions) {
        const QString text = position.edit->text();
        // Text equal to the stored position shows no problem, even in a form that
        // fnPositionProblem refuses; an empty problem hides the label.
        position.problem->setText(text == position.stored ? QString()
                                                          : fnPositionProblem(text, position.axis));
        position.problem->setVisible(!position.problem->text().isEmpty());
    }
}

bool TfrmLocation::fnPositionsValid()
{
    // Recomputed first so that the labels match the current text.
    subShowPositionProblems();
    // Latitude is checked before longitude, so the focus lands on the first wrong one.
    for (auto [edit, problem] : {std::pair{txtLocation_Latitude, lblLatitudeProblem},
                                 std::pair{txtLocation_Longitude, lblLongitudeProblem}}) {
        if (problem->text().isEmpty())
            continue;
        pgLocation->setCurrentWidget(tsDetails);
        edit->setFocus();
        return false;
    }
    return true;
}

void TfrmLocation::cmdSaveClick()
{
    platform::Dialogs &dialogs = *m_context.dialogs;
    // Insert state means a new site, whose country and region come from the editors; an existing
    // site's come from the fixed labels.
    const bool inserting = m_site.state() == platform::DataSet::State::Insert;
    const QString country = inserting ? cboCountry_Name->text() : lblCountry_Name->text();
    const QString region = inserting ? cboRegion_Name->text() : lblRegion_Name->text();
    // The country must be one in the country list; text alone is not enough.
    if (!m_context.countryList->FindByName(country)) {
        dialogs.message(QStringLiteral("Please select location Country."));
        cboCountry_Name->setFocus();
        return;
    }
    if (region.trimmed().isEmpty()) {
        dialogs.message(QStringLiteral("Please select location Region."));
        cboRegion_Name->setFocus();
        return;
    }
    // The region name matters only for a new site, since saving one can name a region the country
    // does not have yet.
    if (const QString problem = inserting ? fnRegionNameProblem(region) : QString();
        !problem.isEmpty()) {
        dialogs.message(problem);
        cboRegion_Name->setFocus();
        return;
    }
    // A stored name the diver leaves as it is stays; a name the diver gives follows the rules.
    const QString name = m_site.value(QStringLiteral("Location_Name")).toString();
    // An existing site's name is checked only when it was changed or is blank. For example, an
    // unchanged stored name that the rules would now refuse still saves.
    if (inserting || name != m_storedName || name.trimmed().isEmpty()) {
        if (const QString problem = fnSiteNameProblem(name); !problem.isEmpty()) {
            dialogs.message(problem);
            txtLocation_Name->setFocus();
            return;
        }
    }
    if (!fnPositionsValid())
        return;
    // The callback lets subSaveSite ask the diver questions through the context's dialogs and act
    // on the answer.
    subSaveSite(*m_context.countryList, m_browser,
                {m_site, country, region, m_committedLevel, m_changed},
                [&dialogs](const QString &question) { return dialogs.question(question); });
    // The list query is reopened so that it includes the saved site.
    foundation::subReopenQuery(*m_context.frmData->qryLocationList);
    accept();
}

std::shared_ptr<TRegion> TfrmLocation::fnPickedRegion() const
{
    const auto country = m_context.countryList->FindByName(cboCountry_Name->text());
    if (!country)
        return nullptr;
    // Regions are loaded before the lookup, because FindNamesake searches the loaded list.
    country->LoadRegions();
    return country->Regions->FindNamesake(cboRegion_Name->text());
}

QString TfrmLocation::fnRegionNameProblem(const QString &name) const
{
    const auto country = m_context.countryList->FindByName(cboCountry_Name->text());
    // A region the country has is picked, not named; without a country there is none to name.
    if (!country || fnPickedRegion())
        return {};
    return locations::fnRegionNameProblem(country->ID, 0, name);
}

QString TfrmLocation::fnSiteNameProblem(const QString &name) const
{
    // With no current row, for example before subOpen, there is nothing to check.
    if (!m_site.isOpen() || m_site.recNo() < 0)
        return {};
    const bool inserting = m_site.state() == platform::DataSet::State::Insert;
    // Only a new site is checked against the picked region; an existing site passes 0 as the
    // region Seq. In both cases the site's own Location_Seq goes along.
    const auto region = inserting ? fnPickedRegion() : nullptr;
    return locations::fnSiteNameProblem(m_site.value(QStringLiteral("Location_Seq")).toInt(),
                                        region ? region->Seq : 0, name);
}

void TfrmLocation::cmdCancelClick()
{
    // Discards the edit or insert begun in subOpen before closing.
    m_site.cancel();
    reject();
}

void TfrmLocation::cmdHelpClick()
{
    // Without a help service the button does nothing.
    if (m_context.help)
        m_context.help->showTopic(locationTopic);
}

bool EditLocation(const QString &countryName, const QString &regionName, int locationSeq,
                  QWidget *parent)
{
    foundation::Context &context = foundation::Context::current();
    // Without the browser a save still needs a tree to keep in step: a hidden one.
    QTreeWidget detached;
    QtPlaceTree detachedTree(&detached, context.frmData->imgFlags);
    TfrmLocations *browser = frmLocations();
    // An open browser supplies its own tree; otherwise the hidden tree is used, with nullptr as
    // the second member.
    TBrowserTree tree = browser ? browser->fnBrowserTree() : TBrowserTree{detachedTree, nullptr};
    TfrmLocation frmLocation(context, tree, parent);
    frmLocation.subOpen(countryName, regionName, locationSeq);
    const bool saved = frmLocation.exec() == QDialog::Accepted;
    if (saved) {
        // After a save, the region and location queries are reopened, since saving a new site can
        // name a region the country did not have.
        foundation::subReopenQuery(*context.frmData->qryRegion);
        foundation::subReopenQuery(*context.frmData->qryLocation);
    }
    return saved;
}

} // namespace locations
