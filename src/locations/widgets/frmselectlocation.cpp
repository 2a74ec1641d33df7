/*
 * Runs the location picker. The constructor fills the tree with countries through QtPlaceTree. A
 * country's regions, or a region's dive sites, are loaded into the tree only when that node is
 * first selected or expanded. runPicker builds the dialog, preselects the caller's place, runs it
 * modally and, on acceptance, copies the chosen node's names back into the caller's strings.
 * m_chosen is set only by a double click or by Select, and subCopyChoice and fnChosenSite read it
 * after exec returns. SelectLocation and SelectCountryRegion differ only in the levels shown and
 * in how deep the preselection goes.
 */
#include "frmselectlocation.h"

#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "locations/country.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace locations {

namespace {

// Searches only the direct children of parent, or the top-level items when parent is null, and
// returns the first item whose text matches exactly. The comparison is case-sensitive, so "france"
// does not find "France".
QTreeWidgetItem *childByText(const QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text)
{
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : tree->topLevelItem(i);
        if (item->text(0) == text)
            return item;
    }
    return nullptr;
}

// site is null for the picker without dive sites; then no site text is preselected or written
// back. The caller's strings change only when the dialog was accepted.
bool runPicker(PlaceLevels levels, QString &country, QString &region, QString *site, int depth,
               QWidget *parent, std::shared_ptr<TLocation> *chosenSite = nullptr)
{
    foundation::Context &context = foundation::Context::current();
    TfrmSelectLocation frmSelectLocation(*context.countryList, context.frmData->imgFlags, levels,
                                         parent);
    // The preselection happens before exec, so showEvent can centre the selected node once the
    // tree has its size.
    frmSelectLocation.subPreselect(country, region, site ? *site : QString(), depth);
    if (frmSelectLocation.exec() != QDialog::Accepted)
        return false;
    frmSelectLocation.subCopyChoice(country, region, site);
    if (chosenSite)
        *chosenSite = frmSelectLocation.fnChosenSite();
    return true;
}

} // namespace

TfrmSelectLocation::TfrmSelectLocation(TCountryList &countries, const platform::ImageList &pictures,
                                       PlaceLevels levels, QWidget *parent)
    : QDialog(parent), lblSelect(new QLabel(this)), tvLocations(new QTreeWidget(this)),
      cmdSelect(new QPushButton(QStringLiteral("Select"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this)), m_countries(countries),
      m_tree(tvLocations, pictures, levels)
{
    setWindowTitle(QStringLiteral("Select Location"));
    lblSelect->setText(QStringLiteral("Select Location from list below and press Select. Click on "
                                      "Plus Sign (+) to expand Country or Region."));
    lblSelect->setWordWrap(true);
    tvLocations->setHeaderHidden(true);
    tvLocations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvLocations->setExpandsOnDoubleClick(false);
    cmdSelect->setDefault(true);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdSelect, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSelect);
    layout->addWidget(tvLocations, 1);
    layout->addWidget(buttons);
    resize(360, 460);

    connect(tvLocations, &QTreeWidget::itemSelectionChanged, this,
            [this] { tvLocationsChange(fnSelectedNode()); });
    connect(tvLocations, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { tvLocationsExpanded(item); });
    connect(tvLocations, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { tvLocationsDblClick(item); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelectClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_countries.FillTree(m_tree, 0);
}

// Each level is looked up under the node found at the level above, so a region is found only under
// its own country. Selecting and expanding the country loads its regions through the tree's
// signals before the region is looked up. For example, depth 1 with "Spain" and "Andalusia"
// selects and opens Spain, loads its regions, then selects and opens Andalusia.
void TfrmSelectLocation::subPreselect(const QString &country, const QString &region,
                                      const QString &site, int depth)
{
    QTreeWidgetItem *countryNode = childByText(tvLocations, nullptr, country);
    if (!countryNode)
        return;
    subShowNode(countryNode, true);
    if (depth < 1)
        return;
    QTreeWidgetItem *regionNode = childByText(tvLocations, countryNode, region);
    if (!regionNode)
        return;
    subShowNode(regionNode, true);
    if (depth < 2)
        return;
    // The site node is selected but not expanded.
    if (QTreeWidgetItem *siteNode = childByText(tvLocations, regionNode, site))
        subShowNode(siteNode, false);
}

// The tree has its size only now: bring the preselected place to the middle.
void TfrmSelectLocation::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QTreeWidgetItem *selected = fnSelectedNode())
        tvLocations->scrollToItem(selected, QAbstractItemView::PositionAtCenter);
}

// The tree gives a node the focus without selecting it; only a selected node counts.
QTreeWidgetItem *TfrmSelectLocation::fnSelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = tvLocations->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// setCurrentItem also selects the node, which fires itemSelectionChanged and may load the node's
// children before it is expanded.
void TfrmSelectLocation::subShowNode(QTreeWidgetItem *item, bool expand)
{
    tvLocations->setCurrentItem(item);
    if (expand)
        item->setExpanded(true);
    tvLocations->setFocus();
    tvLocations->scrollToItem(item);
}

// The branch is chosen by the kind of record the node holds, and the parent chain supplies the
// names above it. A site node yields the site, its region's text and its country's text. Without a
// site string a site node changes nothing, and addNode adds no site nodes in that mode anyway.
void TfrmSelectLocation::subCopyChoice(QString &country, QString &region, QString *site) const
{
    const PlaceNode *node = fnPlaceNode(m_chosen);
    if (!node)
        return;
    if (node->country()) {
        country = m_chosen->text(0);
    } else if (node->region()) {
        region = m_chosen->text(0);
        country = m_chosen->parent()->text(0);
    } else if (site) {
        *site = m_chosen->text(0);
        region = m_chosen->parent()->text(0);
        country = m_chosen->parent()->parent()->text(0);
    }
}

std::shared_ptr<TLocation> TfrmSelectLocation::fnChosenSite() const
{
    const PlaceNode *node = fnPlaceNode(m_chosen);
    return node ? node->location() : nullptr;
}

void TfrmSelectLocation::tvLocationsChange(QTreeWidgetItem *item)
{
    // Only a node with no children yet is loaded, so selecting it again does not add its children
    // twice. It is expanded only when subLoadChildren reports a load.
    if (item && item->childCount() == 0 && subLoadChildren(item))
        item->setExpanded(true);
}

// The plus sign of a node not loaded yet opens it as selecting it would.
void TfrmSelectLocation::tvLocationsExpanded(QTreeWidgetItem *item)
{
    // The childCount check keeps an already loaded node from being filled a second time.
    if (item->childCount() == 0)
        subLoadChildren(item);
}

bool TfrmSelectLocation::subLoadChildren(QTreeWidgetItem *item)
{
    PlaceNode *node = fnPlaceNode(item);
    if (!node)
        return false;
    // A country's regions are loaded and attached under its node. A region's dive sites are loaded
    // only in the WithSites picker, so in the country-and-region picker a region never opens.
    if (const auto country = node->country()) {
        country->LoadRegions();
        country->Regions->AddToTree(m_tree, node);
    } else if (const auto region = node->region()) {
        if (m_tree.levels() != PlaceLevels::WithSites)
            return false;
        region->LoadLocations();
        region->Locations->AddToTree(m_tree, node);
    } else {
        return false;
    }
    // Once loaded, a node that turned out childless stops showing the plus sign addNode gave it.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return true;
}

void TfrmSelectLocation::tvLocationsDblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    m_chosen = item;
    accept();
}

// Select with nothing selected counts as Cancel.
void TfrmSelectLocation::cmdSelectClick()
{
    m_chosen = fnSelectedNode();
    if (m_chosen)
        accept();
    else
        reject();
}

bool SelectLocation(QString &country, QString &region, QString &site, int depth, QWidget *parent,
                    std::shared_ptr<TLocation> *chosenSite)
{
    return runPicker(PlaceLevels::WithSites, country, region, &site, depth, parent, chosenSite);
}

bool SelectCountryRegion(QString &country, QString &region, int depth, QWidget *parent)
{
    // The region picker has no site level, so a depth of 2 is lowered to 1.
    return runPicker(PlaceLevels::CountriesAndRegions, country, region, nullptr, std::min(depth, 1),
                     parent);
}

} // namespace locations
