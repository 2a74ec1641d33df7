/*
 * Runs the locations browser: a world map whose hovered and clicked continent picks the picture
 * shown and which countries fill the tree, and a tree of countries, regions and dive sites whose
 * current node picks the detail panel and the operator list. m_selected, m_hovered and
 * m_currentPicture hold the map state, and m_showsSearch tells whether the tree shows m_searchList
 * rather than the shared country list. The add, edit and delete commands each post pending
 * overview edits first, then return the tree to the shared list with fnShowInSharedList, and after
 * a save call subAfterChange to refresh the search names and the details. Only one window exists
 * at a time, held in locationsWindow and built by ShowLocations.
 */
#include "frmlocations.h"

#include "authorlinks.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "frmaddlocation.h"
#include "frmlocation.h"
#include "frmregion.h"
#include "locations/locationqueries.h"
#include "locations/operators.h"
#include "locations/placedelete.h"
#include "locations/placesave.h"
#include "locations/placesearch.h"
#include "operatorcards.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/fieldbinder.h"
#include "worldmapview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTreeWidget>

namespace locations {

namespace {

// QPointer becomes null once the window is deleted, which WA_DeleteOnClose does on close, so
// ShowLocations then builds a fresh window.
QPointer<TfrmLocations> locationsWindow;

// Help topics: this one goes to setHelpContext and cmdHelpClick, programTopic to
// ProgramHelp1Click.
constexpr int locationsTopic = 1;
constexpr int programTopic = 0;
constexpr int formWidth = 911;

// Moves the set to the row of that key, re-reading it once when the row is newer than the
// set (a place added since it was opened). False when the row does not exist.
bool locateFresh(platform::DataSet &set, const QString &column, const QVariant &key)
{
    // A closed set skips the first locate and is reopened straight away.
    if (set.isOpen() && set.locate(column, key))
        return true;
    // One reopen and one more locate; a second miss returns false.
    foundation::subReopenQuery(set);
    return set.locate(column, key);
}

// A node's level: 0 country, 1 region, 2 dive site.
int levelOf(const QTreeWidgetItem *node)
{
    // Each ancestor adds one, and a top-level item has no parent, so a site under a region under a
    // country gives 2.
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

} // namespace

TfrmLocations::TfrmLocations(foundation::Context &context, QWidget *parent)
    : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmLocations"));
    setWindowTitle(QStringLiteral("Diving Locations"));
    setAttribute(Qt::WA_DeleteOnClose);
    platform::setHelpContext(this, locationsTopic);
    // The widgets must exist before FormCreate fills imgWorld, cboSearchIn and the queries.
    buildActions();
    buildClient();
    FormCreate();
}

TfrmLocations::~TfrmLocations()
{
    delete m_tree;
}

void TfrmLocations::FormCreate()
{
    resize(formWidth, 640);
    // 0 means no continent, which imgWorldMouseDown shows as "All Countries".
    m_selected = m_hovered = m_currentPicture = 0;
    m_showsSearch = false;
    m_pictures.Load();
    // With no pictures loaded the map stays blank, and subUpdateMap is handed a count of 0.
    if (m_pictures.count() > 0)
        imgWorld->setPixmap(QPixmap::fromImage(m_pictures.at(0)));
    foundation::TfrmData &data = *m_context.frmData;
    foundation::subReopenQuery(*data.qryLocationList);
    foundation::subReopenQuery(*data.qryOperator);
    // The stars and votes follow whatever row qryLocationList moves to, not only the site picked
    // in the tree.
    connect(data.qryLocationList, &platform::DataSet::currentChanged, this,
            &TfrmLocations::subShowStars);
    cboSearchIn->setCurrentIndex(int(SearchKind::Location));
    // The call fills cboLookFor for the Location kind directly.
    cboSearchInChange();
}

void TfrmLocations::closeEvent(QCloseEvent *event)
{
    // Posting first means an overview typed just before closing is stored.
    subPostOverviews();
    m_searchList.clear();
    QMainWindow::closeEvent(event);
}

TBrowserTree TfrmLocations::fnBrowserTree()
{
    return {*m_tree, fnPlaceNode(tvLocations->currentItem())};
}

void TfrmLocations::subUpdateMap()
{
    // A negative index leaves both the picture and m_currentPicture as they are.
    const int index =
        fnMapPictureToShow(m_selected, m_hovered, m_pictures.count(), m_currentPicture);
    if (index < 0)
        return;
    m_currentPicture = index;
    imgWorld->setPixmap(QPixmap::fromImage(m_pictures.at(index)));
}

void TfrmLocations::imgWorldMouseMove(QPoint at)
{
    // fnHitTest gives 0 off every continent; only a hit shows the pointing hand.
    m_hovered = fnHitTest(at.x(), at.y());
    imgWorld->setCursor(m_hovered != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    subUpdateMap();
}

void TfrmLocations::imgWorldMouseDown(QPoint at)
{
    // Edits are posted before the selection moves, so an overview is stored on the row it was
    // typed for.
    subPostOverviews();
    m_selected = fnHitTest(at.x(), at.y());
    panMapCaption->setText(m_selected == 0 ? QStringLiteral("All Countries")
                                           : foundation::fnContinentName(m_selected));
    platform::DataSet &continents = *m_context.frmData->qryContinent;
    // The continent panel needs its row in an open qryContinent; otherwise the nothing panel
    // shows, though the caption keeps the continent's name.
    if (m_selected != 0 && continents.isOpen() &&
        continents.locate(QStringLiteral("Continent_ID"), m_selected)) {
        lblContinent_Name->setText(continents.value(QStringLiteral("Continent_Name")).toString());
        memContinent_Notes->setPlainText(
            continents.value(QStringLiteral("Continent_Notes")).toString());
        subShowPanel(panContinent);
        subListOperators(OperatorPlace::Continent, m_selected, panMapCaption->text());
    } else {
        subShowPanel(panNothing);
        subListOperators(OperatorPlace::None, 0, {});
        panOperators->setText(QStringLiteral("Select Continent or Country to list Operators"));
    }
    subUpdateMap();
    // A map click always leaves search results: the shared list is refilled for the clicked
    // continent, unexpanded.
    m_showsSearch = false;
    subFillTree(*m_context.countryList, m_selected, false);
}

void TfrmLocations::subFillTree(TCountryList &list, int continent, bool expandAll)
{
    // The blocker keeps tvLocations from emitting signals while FillTree rebuilds it, and releases
    // them at the end of the scope.
    const QSignalBlocker quiet(tvLocations);
    list.FillTree(*m_tree, continent);
    if (expandAll)
        tvLocations->expandAll();
}

void TfrmLocations::subShowPanel(QWidget *panel)
{
    panDetails->setCurrentWidget(panel);
}

void TfrmLocations::subListOperators(OperatorPlace place, qint32 id, const QString &placeText)
{
    platform::DataSet &operators = *m_context.frmData->qryOperator;
    const OperatorQuery query = fnOperatorQuery(place, id);
    // The set is closed before its SQL and parameters are replaced, then reopened with the cursor
    // ending on the first row.
    operators.close();
    operators.setSql(query.sql);
    for (auto it = query.params.begin(); it != query.params.end(); ++it)
        operators.setParam(it.key(), it.value());
    operators.open();
    operators.last();
    operators.first();
    // For None the caption is left alone; imgWorldMouseDown writes its own prompt.
    if (place != OperatorPlace::None)
        panOperators->setText(fnOperatorsCaption(operators.recordCount(), placeText));
}

void TfrmLocations::subLoadChildren(QTreeWidgetItem *node)
{
    PlaceNode *place = fnPlaceNode(node);
    // Children load lazily and only once: a node that already has children returns at once.
    if (!place || node->childCount() > 0)
        return;
    if (const auto country = place->country()) {
        country->LoadRegions();
        country->Regions->AddToTree(*m_tree, place);
    } else if (const auto region = place->region()) {
        region->LoadLocations();
        region->Locations->AddToTree(*m_tree, place);
    } else {
        return;
    }
    // A country or region that loaded nothing then shows no expand arrow.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    node->setExpanded(true);
}

void TfrmLocations::tvLocationsChange(QTreeWidgetItem *node)
{
    // Posting before the switch keeps the overview with the row it was typed on.
    subPostOverviews();
    foundation::TfrmData &data = *m_context.frmData;
    PlaceNode *place = fnPlaceNode(node);
    if (!place) {
        subShowPanel(panNothing);
        subListOperators(OperatorPlace::None, 0, {});
        return;
    }
    const int level = levelOf(node);
    // regionItem is the site's parent for a site, the node itself for a region; region stays null
    // for a country.
    QTreeWidgetItem *regionItem = level == 2 ? node->parent() : node;
    const auto region = level >= 1 ? fnPlaceNode(regionItem)->region() : nullptr;
    if (level == 0) {
        const auto country = place->country();
        // When the country row is missing, the labels keep their previous texts but the country
        // panel still shows.
        if (data.qryCountry->isOpen() &&
            data.qryCountry->locate(QStringLiteral("Country_ID"), country->ID)) {
            lblCountry_Name->setText(
                data.qryCountry->value(QStringLiteral("Country_Name")).toString());
            lblCountry_Continent->setText(
                data.qryCountry->value(QStringLiteral("Continent_Name")).toString());
            memCountry_Notes->setPlainText(
                data.qryCountry->value(QStringLiteral("Country_Notes")).toString());
        }
        subShowPanel(panCountry);
        subListOperators(OperatorPlace::Country, country->ID, node->text(0));
    } else if (region) {
        // Moves qryRegion to the region's row, reopening once for a region added since it was
        // opened.
        const bool regionRow =
            locateFresh(*data.qryRegion, QStringLiteral("Region_Seq"), region->Seq);
        subListOperators(OperatorPlace::Region, region->ID, node->text(0));
        if (level == 1) {
            lblRegion_Name->setText(region->Name);
            lblRegion_Country->setText(node->parent()->text(0));
            // Never let the overview of another row be edited in its place.
            memRegion_Overview->setReadOnly(region->ID > 0 || !regionRow);
            if (!regionRow)
                memRegion_Overview->clear();
            if (regionRow)
                panRegion_Author->subShow(*data.qryRegion, QStringLiteral("Region"));
            else
                panRegion_Author->subClear();
            subShowPanel(panRegion);
        } else {
            const auto site = place->location();
            const bool siteRow =
                locateFresh(*data.qryLocationList, QStringLiteral("Location_Seq"), site->Seq);
            lblLocation_Name->setText(site->Name);
            // The place reads as region then country, e.g. "Red Sea, Egypt", the country coming
            // from the grandparent's text.
            lblLocation_Place->setText(region->Name + QStringLiteral(", ") +
                                       node->parent()->parent()->text(0));
            memLocation_Overview->setReadOnly(site->ID > 0 || !siteRow);
            if (!siteRow)
                memLocation_Overview->clear();
            if (siteRow) {
                panLocation_Author->subShow(*data.qryLocationList, QStringLiteral("Location"));
                // locateFresh has just moved qryLocationList to this site, so the stars read its
                // row.
                subShowStars();
            } else {
                panLocation_Author->subClear();
                lblVotes->clear();
            }
            subShowPanel(panLocation);
        }
    }
    // Loading happens after the details, at any level.
    subLoadChildren(node);
}

void TfrmLocations::subShowStars()
{
    const platform::DataSet &sites = *m_context.frmData->qryLocationList;
    // Nothing changes while the set is closed or its recNo is negative.
    if (!sites.isOpen() || sites.recNo() < 0)
        return;
    lblVotes->setText(sites.value(QStringLiteral("Votes_Verbose")).toString());
    const auto pictures = fnStarPictures(sites.value(QStringLiteral("Location_Stars")).toInt());
    // With no pictures for that star value, the stars keep their previous pixmaps but the votes
    // are already updated.
    if (!pictures)
        return;
    for (std::size_t i = 0; i < imgStar.size(); ++i)
        imgStar.at(i)->setPixmap(m_context.frmData->imgStars.pixmap(pictures->at(i)));
}

// An overview typed in the browser is stored when its row is left.
void TfrmLocations::subPostOverviews()
{
    // Only a set in Edit state is posted; the others are left untouched.
    for (platform::DataSet *set :
         {m_context.frmData->qryRegion, m_context.frmData->qryLocationList})
        if (set->state() == platform::DataSet::State::Edit)
            set->post();
}

QStringList TfrmLocations::fnNodePath(QTreeWidgetItem *node) const
{
    QStringList path;
    // Texts run from the root down, e.g. a site gives country, region, site; a null node gives an
    // empty list.
    for (; node; node = node->parent())
        path.prepend(node->text(0));
    return path;
}

QTreeWidgetItem *TfrmLocations::fnShowInSharedList(const QStringList &path)
{
    // Over the shared list the current item is used as it is.
    if (!m_showsSearch)
        return tvLocations->currentItem();
    m_showsSearch = false;
    // The shared list is refilled with continent 0 and the path is matched level by level on node
    // text, the first child with a matching text winning.
    subFillTree(*m_context.countryList, 0, false);
    QTreeWidgetItem *found = nullptr;
    QTreeWidgetItem *parent = tvLocations->invisibleRootItem();
    for (const QString &text : path) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < parent->childCount() && !next; ++i)
            if (parent->child(i)->text(0) == text)
                next = parent->child(i);
        if (!next)
            break;
        // Each match becomes current on the way down, so a path cut short leaves its deepest match
        // selected.
        tvLocations->setCurrentItem(next);
        found = parent = next;
    }
    // When not even the country matches, nothing is selected and null is returned.
    if (!found)
        tvLocations->setCurrentItem(nullptr);
    return found;
}

void TfrmLocations::cmdAddClick()
{
    subPostOverviews();
    QTreeWidgetItem *node = fnShowInSharedList(fnNodePath(tvLocations->currentItem()));
    // With no node, the level is 0 and path.value gives empty names for country and region.
    const int level = node ? levelOf(node) : 0;
    const QStringList path = fnNodePath(node);
    const QString country = path.value(0);
    const QString region = path.value(1);
    // AskNewPlaceKind may change kind from the level it is given.
    int kind = level;
    if (!AskNewPlaceKind(country, region, kind, this))
        return;
    // A new place passes 0 where cmdEditClick passes the place's Seq.
    const bool saved = kind == newRegionKind ? EditRegion(country, 0, this)
                                             : EditLocation(country, region, 0, this);
    if (saved)
        subAfterChange();
}

void TfrmLocations::cmdEditClick()
{
    subPostOverviews();
    QTreeWidgetItem *node = fnShowInSharedList(fnNodePath(tvLocations->currentItem()));
    PlaceNode *place = fnPlaceNode(node);
    // Countries cannot be edited here; neither can nothing.
    if (!place || place->country()) {
        m_context.dialogs->message(QStringLiteral("Please select location that you want to edit"));
        return;
    }
    bool saved = false;
    if (const auto region = place->region())
        saved = EditRegion(node->parent()->text(0), region->Seq, this);
    else if (const auto site = place->location())
        saved = EditLocation(node->parent()->parent()->text(0), node->parent()->text(0), site->Seq,
                             this);
    if (saved)
        subAfterChange();
}

void TfrmLocations::tvLocationsDblClick(QTreeWidgetItem *node)
{
    PlaceNode *place = fnPlaceNode(node);
    // cmdEditClick acts on the tree's current item, not on node; a country does nothing.
    if (place && !place->country())
        cmdEditClick();
}

void TfrmLocations::cmdDeleteClick()
{
    subPostOverviews();
    QTreeWidgetItem *node = fnShowInSharedList(fnNodePath(tvLocations->currentItem()));
    PlaceNode *place = fnPlaceNode(node);
    if (!place || place->country())
        return;
    platform::Dialogs &dialogs = *m_context.dialogs;
    if (const auto region = place->region()) {
        // Global places are refused before any other check.
        if (region->ID > 0) {
            dialogs.message(QStringLiteral("This is a global region and can't be deleted"));
            return;
        }
        // A non-empty refusal from fnRegionDeleteRefusal blocks the delete with that text.
        if (const QString refusal = fnRegionDeleteRefusal(node->parent()->text(0), *region);
            !refusal.isEmpty()) {
            dialogs.message(refusal);
            return;
        }
        if (!dialogs.question(QStringLiteral("Do you want to delete Region ") + region->Name +
                              QStringLiteral(" and ALL Locations within it?")))
            return;
        const auto country = fnPlaceNode(node->parent())->country();
        // A null country passes nullptr as the region list.
        subDeleteRegion(*region, country ? country->Regions.get() : nullptr);
    } else if (const auto site = place->location()) {
        if (site->ID > 0) {
            dialogs.message(QStringLiteral("This is a global location and can't be deleted"));
            return;
        }
        if (const QString refusal = fnSiteDeleteRefusal(node->parent()->parent()->text(0),
                                                        node->parent()->text(0), *site);
            !refusal.isEmpty()) {
            dialogs.message(refusal);
            return;
        }
        if (!dialogs.question(QStringLiteral("Do you want to delete this Location ") + site->Name +
                              QStringLiteral("?")))
            return;
        const auto region = fnPlaceNode(node->parent())->region();
        subDeleteSite(*site, region->Seq, region->Locations.get());
    }
    // After the delete the node leaves the tree and both queries are reopened so their lists drop
    // the removed rows.
    m_tree->removeNode(place);
    foundation::subReopenQuery(*m_context.frmData->qryLocationList);
    foundation::subReopenQuery(*m_context.frmData->qryOperator);
    subAfterChange();
}

void TfrmLocations::subAfterChange()
{
    // Saved names may change, so the look-for list is rebuilt and the context flags the logbook as
    // changed.
    subFillLookFor();
    m_context.logbookChanged = true;
    // The details of the selected place show what was saved.
    tvLocationsChange(tvLocations->currentItem());
}

void TfrmLocations::cmdExitClick()
{
    close();
}

void TfrmLocations::cmdFindClick()
{
    // One button both shows and hides the search bar.
    panSearch->setVisible(!panSearch->isVisible());
}

void TfrmLocations::cmdCloseFindClick()
{
    panSearch->hide();
}

void TfrmLocations::cboSearchInChange()
{
    subFillLookFor();
}

void TfrmLocations::subFillLookFor()
{
    cboLookFor->clear();
    // Combo positions are cast to SearchKind, so their order must match the enumerators; with no
    // choice the list stays empty.
    if (cboSearchIn->currentIndex() >= 0)
        cboLookFor->addItems(fnSearchNames(SearchKind(cboSearchIn->currentIndex())));
    // No name is chosen, so cmdSearchClick waits for the user to pick one.
    cboLookFor->setCurrentIndex(-1);
}

void TfrmLocations::cmdSearchClick()
{
    // A search needs both a kind and a name.
    if (cboLookFor->currentIndex() < 0 || cboSearchIn->currentIndex() < 0)
        return;
    subPostOverviews();
    // Set before the fill, so later commands return to the shared list first.
    m_showsSearch = true;
    const auto kind = SearchKind(cboSearchIn->currentIndex());
    const QString name = cboLookFor->currentText();
    subSearchPlaces(m_searchList, kind, name);
    subFillTree(m_searchList, 0, true);
    // The results may lie on any continent; the caption, details and operators tell of them.
    m_selected = 0;
    subUpdateMap();
    panMapCaption->setText(fnSearchCaption(m_searchList, kind, name));
    QTreeWidgetItem *found = tvLocations->topLevelItem(0);
    // Descends along first children int(kind) levels, stopping at a leaf; with int(kind) 2 and
    // Egypt > Red Sea > Reef it ends on Reef.
    for (int level = 0; found && level < int(kind) && found->childCount() > 0; ++level)
        found = found->child(0);
    // A found node already current, or none found, gets tvLocationsChange directly, since setting
    // the same item changes nothing.
    if (found && tvLocations->currentItem() != found)
        tvLocations->setCurrentItem(found);
    else
        tvLocationsChange(found);
}

void TfrmLocations::cmdHelpClick()
{
    // With no help object nothing is shown.
    if (m_context.help)
        m_context.help->showTopic(locationsTopic);
}

void TfrmLocations::ProgramHelp1Click()
{
    if (m_context.help)
        m_context.help->showTopic(programTopic);
}

void ShowLocations(foundation::Context &context)
{
    if (!locationsWindow) {
        locationsWindow = new TfrmLocations(context);
        // A window without a parent is not destroyed with the program's objects.
        static const auto cleanUp =
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete locationsWindow; });
        Q_UNUSED(cleanUp);
        // Centring happens only when a window is built, which a close followed by a new show also
        // does.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            locationsWindow->move(screen->availableGeometry().center() -
                                  locationsWindow->rect().center());
    }
    // showNormal restores a minimised window; raise and activateWindow bring it to the front.
    locationsWindow->showNormal();
    locationsWindow->raise();
    locationsWindow->activateWindow();
}

TfrmLocations *frmLocations()
{
    // Null once the window has been closed.
    return locationsWindow;
}

} // namespace locations
