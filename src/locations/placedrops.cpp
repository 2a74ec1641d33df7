#include "placemoves.h"

#include "country.h"
#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "foundation/datamodule.h"
#include "placelogs.h"
#include "placesql.h"
#include "placetree.h"
#include "platform/dialogs.h"

namespace locations {

namespace {

// A target node whose children were never added gets them now, from its list as it
// was before the drop.
template <class List> void fillNode(PlaceTree &tree, PlaceNode *node, const List &places)
{
    if (!tree.children(node).isEmpty())
        return;
    places.AddToTree(tree, node);
    tree.expand(node);
}

// Puts a dive site under the target region node: its own node moved there, or a new
// one when the tree did not show it. A site the target already shows keeps that node.
void placeSiteNode(PlaceTree &tree, PlaceNode *siteNode, PlaceNode *target,
                   const std::shared_ptr<TLocation> &site)
{
    if (tree.findChildBySeq(target, site->Seq)) {
        if (siteNode)
            tree.removeNode(siteNode);
        return;
    }
    if (siteNode)
        tree.moveNode(siteNode, target);
    else
        siteNode = tree.addNode(target, site->Name, fnPlacePicture(site->ID), site);
    if (siteNode)
        tree.placeSorted(siteNode);
}

bool moveRegion(const TPlaceChange &change, const TDragSource &source, PlaceNode *target)
{
    TCountry &to = *target->country();
    TRegion &region = *source.region;
    to.LoadRegions();
    if (to.Regions->FindByName(region.Name)) {
        change.dialogs.message(QStringLiteral("Region with this name already exists."));
        return false;
    }
    if (!change.dialogs.question(QStringLiteral("Do you want to move region ") + region.Name +
                                 QStringLiteral(" and all it's diving locations ") +
                                 QStringLiteral(" from ") + source.country->Name +
                                 QStringLiteral(" to ") + to.Name + QStringLiteral("?")))
        return false;
    {
        engine::BatchTransaction transaction;
        subExecLocal(
            QStringLiteral("UPDATE tblRegion SET Country_ID = :country WHERE Region_Seq = :seq"),
            {{QStringLiteral("country"), to.ID}, {QStringLiteral("seq"), region.Seq}});
        subMarkPlaceLogs({}, regionLogs,
                         {{QStringLiteral("country"), source.country->Name},
                          {QStringLiteral("region"), region.Name}},
                         change.time);
        change.data.qryUpdateLog4Country(source.country->Name, region.Name, to.Name);
        engine::subStampTable(QStringLiteral("tblLog"), change.time);
        transaction.commit();
    }
    fillNode(change.tree, target, *to.Regions);
    if (source.country->Regions)
        source.country->Regions->Remove(region);
    to.Regions->append(source.region);
    to.Regions->SortByName();
    change.tree.moveNode(source.node, target);
    change.tree.placeSorted(source.node);
    change.tree.select(source.node);
    return true;
}

bool mergeRegions(const TPlaceChange &change, const TDragSource &source, PlaceNode *target)
{
    TRegion &into = *target->region();
    TRegion &region = *source.region;
    PlaceNode *countryNode = change.tree.parentOf(target);
    const auto country = countryNode ? countryNode->country() : nullptr;
    if (into.Seq == region.Seq || !country)
        return false;
    if (!change.dialogs.question(QStringLiteral("Do you want to merge region ") + region.Name +
                                 QStringLiteral(" with ") + into.Name +
                                 QStringLiteral(" and move all diving locations to ") + into.Name +
                                 QStringLiteral("?")))
        return false;
    // Both lists as they are before the merge: the sites to move, and those already there.
    region.LoadLocations();
    into.LoadLocations();
    {
        engine::BatchTransaction transaction;
        const QVariantMap regions{{QStringLiteral("from"), region.Seq},
                                  {QStringLiteral("into"), into.Seq},
                                  {QStringLiteral("intoId"), into.ID}};
        subExecLocal(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Location_ID, "
                                    "Region_Seq, Region_ID) "
                                    "SELECT Location_Seq, Location_ID, :into, :intoId "
                                    "FROM tblLocationRegion AS link WHERE Region_Seq = :from "
                                    "AND NOT EXISTS (SELECT 1 FROM tblLocationRegion AS there "
                                    "WHERE there.Location_Seq = link.Location_Seq "
                                    "AND there.Region_Seq = :into)"),
                     regions);
        subExecLocal(QStringLiteral("DELETE FROM tblLocationRegion WHERE Region_Seq = :from"),
                     {{QStringLiteral("from"), region.Seq}});
        subMarkPlaceLogs({}, regionLogs,
                         {{QStringLiteral("country"), source.country->Name},
                          {QStringLiteral("region"), region.Name}},
                         change.time);
        change.data.qryUpdateLog4Region(source.country->Name, region.Name, country->Name,
                                        into.Name);
        subExecLocal(QStringLiteral("DELETE FROM tblRegion WHERE Region_Seq = :from"),
                     {{QStringLiteral("from"), region.Seq}});
        engine::subStampTable(QStringLiteral("tblLog"), change.time);
        transaction.commit();
    }
    fillNode(change.tree, target, *into.Locations);
    for (const auto &site : *region.Locations) {
        placeSiteNode(change.tree, change.tree.findChildBySeq(source.node, site->Seq), target,
                      site);
        if (!into.Locations->FindBySeq(site->Seq))
            into.Locations->append(site);
    }
    into.Locations->SortByName();
    if (source.country->Regions)
        source.country->Regions->Remove(region);
    change.tree.select(target);
    change.tree.removeNode(source.node);
    return true;
}

bool moveSite(const TPlaceChange &change, const TDragSource &source, PlaceNode *target)
{
    TRegion &into = *target->region();
    TLocation &site = *source.site;
    PlaceNode *countryNode = change.tree.parentOf(target);
    const auto country = countryNode ? countryNode->country() : nullptr;
    if (!country)
        return false;
    into.LoadLocations();
    const auto namesake = into.Locations->FindByName(site.Name);
    if (namesake && namesake->Seq != site.Seq) {
        change.dialogs.message(QStringLiteral("Location with this name already exists."));
        return false;
    }
    if (!change.dialogs.question(QStringLiteral("Do you want to move location ") + site.Name +
                                 QStringLiteral(" from ") + source.region->Name +
                                 QStringLiteral(" to ") + into.Name + QStringLiteral("?")))
        return false;
    {
        engine::BatchTransaction transaction;
        const QVariantMap link{{QStringLiteral("site"), site.Seq},
                               {QStringLiteral("from"), source.region->Seq},
                               {QStringLiteral("into"), into.Seq},
                               {QStringLiteral("intoId"), into.ID}};
        subExecLocal(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Location_ID, "
                                    "Region_Seq, Region_ID) "
                                    "SELECT Location_Seq, Location_ID, :into, :intoId "
                                    "FROM tblLocationRegion "
                                    "WHERE Location_Seq = :site AND Region_Seq = :from "
                                    "AND NOT EXISTS (SELECT 1 FROM tblLocationRegion "
                                    "WHERE Location_Seq = :site AND Region_Seq = :into)"),
                     link);
        subExecLocal(
            QStringLiteral("DELETE FROM tblLocationRegion "
                           "WHERE Location_Seq = :site AND Region_Seq = :from"),
            {{QStringLiteral("site"), site.Seq}, {QStringLiteral("from"), source.region->Seq}});
        subMarkPlaceLogs({}, siteLogs,
                         {{QStringLiteral("country"), source.country->Name},
                          {QStringLiteral("region"), source.region->Name},
                          {QStringLiteral("location"), site.Name}},
                         change.time);
        change.data.qryUpdateLog4Location(source.country->Name, source.region->Name, site.Name,
                                          country->Name, into.Name, site.Name);
        engine::subStampTable(QStringLiteral("tblLog"), change.time);
        transaction.commit();
    }
    fillNode(change.tree, target, *into.Locations);
    if (source.region->Locations)
        source.region->Locations->Remove(site);
    if (!into.Locations->FindBySeq(site.Seq)) {
        into.Locations->append(source.site);
        into.Locations->SortByName();
    }
    placeSiteNode(change.tree, source.node, target, source.site);
    if (PlaceNode *moved = change.tree.findChildBySeq(target, site.Seq))
        change.tree.select(moved);
    return true;
}

bool mergeSites(const TPlaceChange &change, const TDragSource &source, PlaceNode *target)
{
    TLocation &into = *target->location();
    TLocation &site = *source.site;
    PlaceNode *regionNode = change.tree.parentOf(target);
    PlaceNode *countryNode = regionNode ? change.tree.parentOf(regionNode) : nullptr;
    const auto region = regionNode ? regionNode->region() : nullptr;
    const auto country = countryNode ? countryNode->country() : nullptr;
    if (into.Seq == site.Seq || !region || !country)
        return false;
    if (!change.dialogs.question(QStringLiteral("Do you want to merge location ") + site.Name +
                                 QStringLiteral(" with ") + into.Name +
                                 QStringLiteral(" and move all diving logs to ") + into.Name +
                                 QStringLiteral("?")))
        return false;
    {
        engine::BatchTransaction transaction;
        subMarkPlaceLogs({}, siteLogs,
                         {{QStringLiteral("country"), source.country->Name},
                          {QStringLiteral("region"), source.region->Name},
                          {QStringLiteral("location"), site.Name}},
                         change.time);
        change.data.qryUpdateLog4Location(source.country->Name, source.region->Name, site.Name,
                                          country->Name, region->Name, into.Name);
        // The merged site is gone from this region; it stays where another region lists it.
        subExecLocal(
            QStringLiteral("DELETE FROM tblLocationRegion "
                           "WHERE Location_Seq = :site AND Region_Seq = :from"),
            {{QStringLiteral("site"), site.Seq}, {QStringLiteral("from"), source.region->Seq}});
        subExecLocal(
            QStringLiteral("DELETE FROM tblLocation WHERE Location_Seq = :site AND NOT EXISTS "
                           "(SELECT 1 FROM tblLocationRegion WHERE Location_Seq = :site)"),
            {{QStringLiteral("site"), site.Seq}});
        engine::subStampTable(QStringLiteral("tblLog"), change.time);
        transaction.commit();
    }
    if (source.region->Locations)
        source.region->Locations->Remove(site);
    change.tree.select(target);
    change.tree.removeNode(source.node);
    return true;
}

} // namespace

bool subDropPlace(const TPlaceChange &change, const TDragSource &source, PlaceNode *target)
{
    switch (fnPlaceDrop(source, target)) {
    case PlaceDrop::MoveRegion:
        return moveRegion(change, source, target);
    case PlaceDrop::MergeRegions:
        return mergeRegions(change, source, target);
    case PlaceDrop::MoveSite:
        return moveSite(change, source, target);
    case PlaceDrop::MergeSites:
        return mergeSites(change, source, target);
    case PlaceDrop::Refused:
        break;
    }
    return false;
}

} // namespace locations
