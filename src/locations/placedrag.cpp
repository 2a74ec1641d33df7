#include "placemoves.h"

#include "country.h"
#include "placetree.h"

namespace locations {

bool fnMayRename(const PlaceNode *node)
{
    if (!node)
        return false;
    if (const auto region = node->region())
        return region->ID == 0;
    if (const auto site = node->location())
        return site->ID == 0;
    return false;
}

TDragSource fnDragSource(const PlaceTree &tree, PlaceNode *pressed)
{
    TDragSource source;
    if (!pressed || pressed->country())
        return source;
    PlaceNode *regionNode = pressed->location() ? tree.parentOf(pressed) : pressed;
    PlaceNode *countryNode = regionNode ? tree.parentOf(regionNode) : nullptr;
    if (!regionNode || !countryNode)
        return source;
    source.node = pressed;
    source.level = pressed->location() ? 2 : 1;
    source.country = countryNode->country();
    source.region = regionNode->region();
    source.site = pressed->location();
    source.allowed = source.country && source.region && fnMayRename(pressed);
    return source;
}

PlaceDrop fnPlaceDrop(const TDragSource &source, const PlaceNode *target)
{
    if (!source.allowed || !target)
        return PlaceDrop::Refused;
    if (const auto country = target->country())
        return source.level == 1 && country->ID != source.country->ID ? PlaceDrop::MoveRegion
                                                                      : PlaceDrop::Refused;
    if (const auto region = target->region()) {
        if (source.level == 1)
            return PlaceDrop::MergeRegions;
        return region->Seq != source.region->Seq ? PlaceDrop::MoveSite : PlaceDrop::Refused;
    }
    if (target->location())
        return source.level == 2 ? PlaceDrop::MergeSites : PlaceDrop::Refused;
    return PlaceDrop::Refused;
}

} // namespace locations
