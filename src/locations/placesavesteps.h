#pragma once

#include "country.h"
#include "placetree.h"

namespace platform {
class DataSet;
}

// Steps shared by the saves of the location and region editors.
namespace locations::savesteps {

// Marks the country as a diving country and writes it; undone in memory when the
// transaction it is part of fails.
class DivingCountry
{
public:
    explicit DivingCountry(std::shared_ptr<TCountry> country);
    ~DivingCountry();
    void keep() { m_keep = true; }

private:
    std::shared_ptr<TCountry> m_country;
    bool m_wasDiving;
    bool m_keep = false;
};

// The country's root node, added (sorted among the others) when the tree has none.
PlaceNode *countryNode(PlaceTree &tree, const std::shared_ptr<TCountry> &country);

// Puts a child record into its parent's list and the parent's node. A node that shows no
// children has not been opened yet: it is filled from the whole list instead, as opening
// it would, so that it lists every child and not the new one alone. Returns the child's
// node.
template <class List>
PlaceNode *showChild(PlaceTree &tree, PlaceNode *parent, const typename List::Element &child,
                     const List &list)
{
    if (tree.children(parent).isEmpty()) {
        list.AddToTree(tree, parent);
        return tree.findChildBySeq(parent, child->Seq);
    }
    if (PlaceNode *known = tree.findChildBySeq(parent, child->Seq)) {
        known->setPlace(child);
        tree.setText(known, child->Name);
        return known;
    }
    PlaceNode *node = tree.addNode(parent, child->Name, fnPlacePicture(child->ID), child);
    tree.placeSorted(node);
    return node;
}

// Appends a new region (local, no sites yet) to its country's list in name order and
// shows it under the country's node. Returns the region's node.
PlaceNode *showNewRegion(PlaceTree &tree, const std::shared_ptr<TCountry> &country,
                         PlaceNode *countryNode, const std::shared_ptr<TRegion> &region);

// Refuses a name that breaks the naming rules (placenames.h): throws platform::Error with the
// problem, before anything of the save is written. The editors tell the diver first, at the
// field.
void subCheckName(const QString &problem);

// The name a region's or dive site's row holds (`kind` "Region" or "Location").
QString fnStoredName(const QString &kind, qint32 seq);

// Asks the preserve question when shared details changed and the place is neither kept
// private nor published; Yes keeps it private. Then stamps the row when it is published
// or changed. Returns whether the table's registry stamp must move to `now`.
bool prepareSharing(platform::DataSet &row, const QString &prefix, bool changed,
                    const QString &question, const std::function<bool(const QString &)> &ask,
                    double now);

} // namespace locations::savesteps
