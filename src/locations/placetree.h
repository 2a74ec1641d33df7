#pragma once

#include <QString>
#include <QVector>
#include <memory>
#include <variant>

namespace locations {

class TCountry;
class TRegion;
class TLocation;

// Pictures of the flag list that mark regions and dive sites.
inline constexpr int localPlacePicture = 226;
inline constexpr int globalPlacePicture = 227;

// 226 for a place the diver made (ID 0), 227 for one of the internet catalogue.
inline int fnPlacePicture(qint32 id)
{
    return id == 0 ? localPlacePicture : globalPlacePicture;
}

using PlaceRef =
    std::variant<std::shared_ptr<TCountry>, std::shared_ptr<TRegion>, std::shared_ptr<TLocation>>;

// A node of a tree of places. It holds the record it shows, so the record stays valid
// while the node exists, even after its list has let it go.
class PlaceNode
{
public:
    explicit PlaceNode(PlaceRef place) : m_place(std::move(place)) {}
    virtual ~PlaceNode() = default;

    const PlaceRef &place() const { return m_place; }
    void setPlace(PlaceRef place) { m_place = std::move(place); }
    // The record when the node shows one of that kind, else none.
    std::shared_ptr<TCountry> country() const;
    std::shared_ptr<TRegion> region() const;
    std::shared_ptr<TLocation> location() const;

private:
    PlaceRef m_place;
};

// A tree view seen by the place lists: the window layer adapts its tree widget to it.
class PlaceTree
{
public:
    virtual ~PlaceTree() = default;

    // Adds a node under `parent` (a root node when parent is none) and returns it, or
    // none when this tree does not show places of that level.
    virtual PlaceNode *addNode(PlaceNode *parent, const QString &text, int picture,
                               PlaceRef place) = 0;

    // While rebuilding, the tree does not repaint and shows that it is busy; rebuilding
    // starts by removing every node.
    virtual void beginRebuild() = 0;
    virtual void endRebuild() = 0;

    // The children of a node, or the root nodes when parent is none.
    virtual QVector<PlaceNode *> children(PlaceNode *parent) const = 0;
    virtual QString text(const PlaceNode *node) const = 0;
    // The node above, or none for a root node.
    virtual PlaceNode *parentOf(PlaceNode *node) const = 0;
    // Renames a node and moves it among its siblings so that they stay sorted by text.
    virtual void setText(PlaceNode *node, const QString &text) = 0;
    // Moves a node among its siblings so that they stay sorted by text.
    virtual void placeSorted(PlaceNode *node) = 0;
    virtual void expand(PlaceNode *node) = 0;
    virtual void select(PlaceNode *node) = 0;
    // Deletes the node and the nodes under it.
    virtual void removeNode(PlaceNode *node) = 0;
    // Moves the node, with the nodes under it, to be the last child of `parent`.
    virtual void moveNode(PlaceNode *node, PlaceNode *parent) = 0;

    // The child (or root node) whose text is exactly `text`, or none.
    PlaceNode *findChild(PlaceNode *parent, const QString &text) const;
    // The child that shows a region or dive site with this Seq, or none.
    PlaceNode *findChildBySeq(PlaceNode *parent, qint32 seq) const;

    class Rebuild
    {
    public:
        explicit Rebuild(PlaceTree &tree) : m_tree(tree) { m_tree.beginRebuild(); }
        ~Rebuild() { m_tree.endRebuild(); }
        Rebuild(const Rebuild &) = delete;
        Rebuild &operator=(const Rebuild &) = delete;

    private:
        PlaceTree &m_tree;
    };
};

} // namespace locations
