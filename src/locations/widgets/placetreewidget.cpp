/*
 * Adapts a QTreeWidget to the place-tree calls that the country, region and site lists use to fill
 * it. Each node is a PlaceTreeItem, so a PlaceNode pointer and its tree item are one object
 * reached by two casts. Nodes are added under a parent or at the top level, kept in name order
 * after a rename, moved between parents and removed. The reorder and move steps block the tree's
 * signals so selection handlers do not run midway. beginRebuild and endRebuild must come in pairs
 * around a refill, since they freeze and restore updates and the wait cursor.
 */
#include "placetreewidget.h"

#include "locations/country.h"
#include "locations/placelist.h"
#include "platform/imagelist.h"

#include <QApplication>
#include <QTreeWidget>

namespace locations {

PlaceNode *fnPlaceNode(QTreeWidgetItem *item)
{
    // The item's type tells a place node from any other item, so a foreign item gives null instead
    // of a bad cast.
    return item && item->type() == PlaceTreeItem::Type ? static_cast<PlaceTreeItem *>(item)
                                                       : nullptr;
}

QtPlaceTree::QtPlaceTree(QTreeWidget *tree, const platform::ImageList &pictures, PlaceLevels levels)
    : m_tree(tree), m_pictures(pictures), m_levels(levels)
{
    m_tree->setIconSize(QSize(pictures.width(), pictures.height()));
}

PlaceNode *QtPlaceTree::addNode(PlaceNode *parent, const QString &text, int picture, PlaceRef place)
{
    // In the country-and-region picker dive sites are not added at all, and the caller gets null.
    const bool site = std::holds_alternative<std::shared_ptr<TLocation>>(place);
    if (site && m_levels == PlaceLevels::CountriesAndRegions)
        return nullptr;
    // Until a country's regions (or a region's sites) are loaded, show that it may open; a
    // country only when it has regions. Once loaded, the children it has show it.
    const bool mayOpen = std::visit(
        [this](const auto &record) {
            using Record = typename std::decay_t<decltype(record)>::element_type;
            // For example, a country whose regions are not loaded yet and whose HasRegions is true
            // gets a plus sign. A loaded country shows one only if it ended up with children.
            if constexpr (std::is_same_v<Record, TCountry>)
                return !record->Regions && record->HasRegions;
            else if constexpr (std::is_same_v<Record, TRegion>)
                return !record->Locations && m_levels == PlaceLevels::WithSites;
            else
                return false;
        },
        place);
    auto *item = new PlaceTreeItem(std::move(place));
    item->setText(0, text);
    item->setIcon(0, icon(picture));
    item->setChildIndicatorPolicy(mayOpen ? QTreeWidgetItem::ShowIndicator
                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Only nodes with a parent can be renamed in place; top-level nodes never become editable.
    if (m_namesEditable && parent)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parent)
        static_cast<PlaceTreeItem *>(parent)->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    return item;
}

void QtPlaceTree::beginRebuild()
{
    // Pending events run before the wait cursor is set and the tree is frozen and cleared.
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
}

void QtPlaceTree::endRebuild()
{
    m_tree->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

QTreeWidgetItem *QtPlaceTree::fnItem(PlaceNode *node)
{
    // This cast is valid only for nodes made by addNode, all of which are PlaceTreeItem objects.
    return static_cast<PlaceTreeItem *>(node);
}

QVector<PlaceNode *> QtPlaceTree::children(PlaceNode *parent) const
{
    // Children that are not place nodes are skipped.
    QTreeWidgetItem *item = parent ? fnItem(parent) : m_tree->invisibleRootItem();
    QVector<PlaceNode *> nodes;
    for (int i = 0; i < item->childCount(); ++i)
        if (PlaceNode *node = fnPlaceNode(item->child(i)))
            nodes.append(node);
    return nodes;
}

QString QtPlaceTree::text(const PlaceNode *node) const
{
    return static_cast<const PlaceTreeItem *>(node)->text(0);
}

PlaceNode *QtPlaceTree::parentOf(PlaceNode *node) const
{
    return fnPlaceNode(fnItem(node)->parent());
}

void QtPlaceTree::setText(PlaceNode *node, const QString &text)
{
    fnItem(node)->setText(0, text);
    placeSorted(node);
}

// Taking the item out and inserting it again moves it to its sorted place. Removal loses its
// current and expanded state, so both are saved first and restored afterwards. The scan stops at
// the first sibling the name sorts before; for example, "Bali" among "Aceh" and "Java" goes to
// index 1.
void QtPlaceTree::placeSorted(PlaceNode *node)
{
    QTreeWidgetItem *item = fnItem(node);
    QTreeWidgetItem *parent = item->parent() ? item->parent() : m_tree->invisibleRootItem();
    const bool current = m_tree->currentItem() == item;
    const bool expanded = item->isExpanded();
    // Signals are blocked so that taking out the current item does not fire selection handlers.
    const QSignalBlocker quiet(m_tree);
    parent->removeChild(item);
    int at = 0;
    while (at < parent->childCount() && !fnNameLess(item->text(0), parent->child(at)->text(0)))
        ++at;
    parent->insertChild(at, item);
    item->setExpanded(expanded);
    if (current)
        m_tree->setCurrentItem(item);
}

void QtPlaceTree::expand(PlaceNode *node)
{
    fnItem(node)->setExpanded(true);
}

void QtPlaceTree::select(PlaceNode *node)
{
    m_tree->setCurrentItem(fnItem(node));
    m_tree->scrollToItem(fnItem(node));
}

void QtPlaceTree::removeNode(PlaceNode *node)
{
    delete fnItem(node);
}

void QtPlaceTree::moveNode(PlaceNode *node, PlaceNode *parent)
{
    QTreeWidgetItem *item = fnItem(node);
    const bool expanded = item->isExpanded();
    // As in placeSorted, signals are blocked and the expanded state is saved because taking the
    // item out resets it.
    const QSignalBlocker quiet(m_tree);
    if (QTreeWidgetItem *from = item->parent())
        from->removeChild(item);
    else
        m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(item));
    fnItem(parent)->addChild(item);
    item->setExpanded(expanded);
}

const QIcon &QtPlaceTree::icon(int picture)
{
    // One icon per picture, shared by every node that shows it.
    static const QIcon none;
    // A negative picture gives an empty icon.
    if (picture < 0)
        return none;
    // The cache grows to hold the index, so picture 7 with three icons cached makes it eight long.
    // Each icon is made from the image list on first use.
    if (picture >= m_icons.size())
        m_icons.resize(picture + 1);
    if (m_icons[picture].isNull())
        m_icons[picture] = QIcon(m_pictures.pixmap(picture));
    return m_icons[picture];
}

} // namespace locations
