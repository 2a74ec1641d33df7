#pragma once

#include "locations/placetree.h"

#include <QIcon>
#include <QTreeWidgetItem>
#include <QVector>

class QTreeWidget;

namespace platform {
class ImageList;
}

namespace locations {

class TCountryList;

// A tree item that shows a place and holds its record.
class PlaceTreeItem : public QTreeWidgetItem, public PlaceNode
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;
    explicit PlaceTreeItem(PlaceRef place) : QTreeWidgetItem(Type), PlaceNode(std::move(place)) {}
};

// The place an item of a place tree shows; none for any other item.
PlaceNode *fnPlaceNode(QTreeWidgetItem *item);

enum class PlaceLevels { WithSites, CountriesAndRegions };

// A QTreeWidget seen as a tree of places, with its pictures from the flag list.
class QtPlaceTree : public PlaceTree
{
public:
    QtPlaceTree(QTreeWidget *tree, const platform::ImageList &pictures,
                PlaceLevels levels = PlaceLevels::WithSites);

    PlaceNode *addNode(PlaceNode *parent, const QString &text, int picture,
                       PlaceRef place) override;
    void beginRebuild() override;
    void endRebuild() override;
    QVector<PlaceNode *> children(PlaceNode *parent) const override;
    QString text(const PlaceNode *node) const override;
    PlaceNode *parentOf(PlaceNode *node) const override;
    void setText(PlaceNode *node, const QString &text) override;
    void placeSorted(PlaceNode *node) override;
    void expand(PlaceNode *node) override;
    void select(PlaceNode *node) override;
    void removeNode(PlaceNode *node) override;
    void moveNode(PlaceNode *node, PlaceNode *parent) override;

    // The tree item of a node of this tree.
    static QTreeWidgetItem *fnItem(PlaceNode *node);

    PlaceLevels levels() const { return m_levels; }
    // Region and dive-site nodes added from now on may have their text edited in place;
    // the tree's delegate decides which of them really are.
    void setNamesEditable(bool editable) { m_namesEditable = editable; }

private:
    const QIcon &icon(int picture);

    QTreeWidget *m_tree;
    const platform::ImageList &m_pictures;
    PlaceLevels m_levels;
    bool m_namesEditable = false;
    QVector<QIcon> m_icons;
};

} // namespace locations
