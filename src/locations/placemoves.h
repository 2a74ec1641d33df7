#pragma once

#include <QString>
#include <memory>

namespace foundation {
class TfrmData;
}
namespace platform {
class Dialogs;
}

namespace locations {

class PlaceNode;
class PlaceTree;
class TCountry;
class TCountryList;
class TRegion;
class TLocation;

// Whether the diver may give a node a new name: only their own regions and dive sites.
bool fnMayRename(const PlaceNode *node);

// What a press on the tree picked up to drag.
struct TDragSource
{
    bool allowed = false;
    int level = 0; // 1 region, 2 dive site
    PlaceNode *node = nullptr;
    std::shared_ptr<TCountry> country;
    std::shared_ptr<TRegion> region; // the region pressed, or the dive site's region
    std::shared_ptr<TLocation> site; // dive sites only
};

// The drag source of a pressed node: allowed only for the diver's own regions and sites.
TDragSource fnDragSource(const PlaceTree &tree, PlaceNode *pressed);

enum class PlaceDrop { Refused, MoveRegion, MergeRegions, MoveSite, MergeSites };

// What dropping the source on the target node would do.
PlaceDrop fnPlaceDrop(const TDragSource &source, const PlaceNode *target);

// What a rename or drop works with; `time` is the change time given to every dive it touches.
// `countries`, when given, is the list whose loaded records a renamed site takes its name in
// besides the tree's.
struct TPlaceChange
{
    PlaceTree &tree;
    foundation::TfrmData &data;
    platform::Dialogs &dialogs;
    double time = 0;
    TCountryList *countries = nullptr;
};

// Gives a region or dive site node the name the diver typed. The database changes in one
// transaction: the place's row, and the dives that name it (marked as changed for the
// internet logbook). A name that breaks the naming rules (placenames.h) is refused with its
// message; the node then shows the old name again, as it does when the change fails. True
// when renamed.
bool subRenamePlace(const TPlaceChange &change, PlaceNode *node, const QString &newName);

// A dive site has a new name: its records in the loaded lists of `countries` (when given) and
// in the tree, and its nodes, take it, each list and node's siblings staying sorted. A site
// linked to several regions has a record under each.
void subShowSiteName(PlaceTree &tree, TCountryList *countries, qint32 siteSeq, const QString &name);

// Drops the dragged place on the target node after the diver confirms: moves a region to
// another country, merges two regions, moves a dive site to another region or merges two
// sites. Links and dives follow in one transaction, the dives marked as changed; the lists
// and the tree change only once it is committed. True when something changed.
bool subDropPlace(const TPlaceChange &change, const TDragSource &source, PlaceNode *target);

} // namespace locations
