#include "placetreewidget.h"

#include "locations/country.h"
#include "platform/imagelist.h"

#include <QApplication>
#include <QTreeWidget>

namespace locations {

PlaceNode *fnPlaceNode(QTreeWidgetItem *item)
{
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
    const bool site = std::holds_alternative<std::shared_ptr<TLocation>>(place);
    if (site && m_levels == PlaceLevels::CountriesAndRegions)
        return nullptr;
    // Until a country's regions (or a region's sites) are loaded, show that it may open.
    const bool mayOpen = std::visit(
        [this](const auto &record) {
            using Record = typename std::decay_t<decltype(record)>::element_type;
            if constexpr (std::is_same_v<Record, TCountry>)
                return !record->Regions;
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
    if (parent)
        static_cast<PlaceTreeItem *>(parent)->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    return item;
}

void QtPlaceTree::beginRebuild()
{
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

const QIcon &QtPlaceTree::icon(int picture)
{
    // One icon per picture, shared by every node that shows it.
    static const QIcon none;
    if (picture < 0)
        return none;
    if (picture >= m_icons.size())
        m_icons.resize(picture + 1);
    if (m_icons[picture].isNull())
        m_icons[picture] = QIcon(m_pictures.pixmap(picture));
    return m_icons[picture];
}

} // namespace locations
