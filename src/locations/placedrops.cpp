#include "placemoves.h"

#include "country.h"
#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "foundation/datamodule.h"
#include "placelogs.h"
#include "placesql.h"
#include "placetree.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <vector>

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
    if (const auto namesake = to.Regions->FindNamesake(region.Name, region.Seq)) {
        change.dialogs.message(QStringLiteral("%1 already has a region named %2. Drop the region "
                                              "on it to merge the two.")
                                   .arg(to.Name, namesake->Name));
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

// A dive site of the dragged region whose name a site of the target already has: the merge
// makes the two one, as a merge of the sites would.
struct SiteMerge
{
    std::shared_ptr<TLocation> from;
    std::shared_ptr<TLocation> into;
};

std::vector<SiteMerge> namesakeSites(const TRegion &region, const TRegion &into)
{
    std::vector<SiteMerge> merges;
    for (const auto &site : *region.Locations)
        if (!into.Locations->FindBySeq(site->Seq))
            if (const auto namesake = into.Locations->FindNamesake(site->Name, site->Seq))
                merges.push_back({site, namesake});
    return merges;
}

// A dive site's place in the texts of the dive logs, with the keys of its link.
struct SitePlace
{
    QString country;
    QString region;
    qint32 regionSeq = 0;
    qint32 siteSeq = 0;
    QString site;
};

// Merges the site `from` into `into`: its dives name `into` from now on, marked as changed;
// its link to its region goes, and its row too when no other region links it.
void mergeSiteRows(const TPlaceChange &change, const SitePlace &from, const SitePlace &into)
{
    subMarkPlaceLogs({}, siteLogs,
                     {{QStringLiteral("country"), from.country},
                      {QStringLiteral("region"), from.region},
                      {QStringLiteral("location"), from.site}},
                     change.time);
    change.data.qryUpdateLog4Location(from.country, from.region, from.site, into.country,
                                      into.region, into.site);
    subExecLocal(
        QStringLiteral("DELETE FROM tblLocationRegion "
                       "WHERE Location_Seq = :site AND Region_Seq = :from"),
        {{QStringLiteral("site"), from.siteSeq}, {QStringLiteral("from"), from.regionSeq}});
    subExecLocal(QStringLiteral("DELETE FROM tblLocation WHERE Location_Seq = :site AND NOT EXISTS "
                                "(SELECT 1 FROM tblLocationRegion WHERE Location_Seq = :site)"),
                 {{QStringLiteral("site"), from.siteSeq}});
}

QString mergeRegionsQuestion(const TRegion &region, const TRegion &into,
                             const std::vector<SiteMerge> &merges)
{
    QString question = QStringLiteral("Do you want to merge region ") + region.Name +
                       QStringLiteral(" with ") + into.Name +
                       QStringLiteral(" and move all diving locations to ") + into.Name +
                       QStringLiteral("?");
    if (merges.empty())
        return question;
    QStringList names;
    for (const SiteMerge &merge : merges)
        names.append(merge.into->Name);
    return question + QStringLiteral("\nDive sites of the same name in both regions become one: ") +
           names.join(QStringLiteral(", ")) + QStringLiteral(".");
}

bool mergeRegions(const TPlaceChange &change, const TDragSource &source, PlaceNode *target)
{
    TRegion &into = *target->region();
    TRegion &region = *source.region;
    PlaceNode *countryNode = change.tree.parentOf(target);
    const auto country = countryNode ? countryNode->country() : nullptr;
    if (into.Seq == region.Seq || !country)
        return false;
    // Both lists as they are before the merge: the sites to move, and those already there.
    region.LoadLocations();
    into.LoadLocations();
    const std::vector<SiteMerge> merges = namesakeSites(region, into);
    if (!change.dialogs.question(mergeRegionsQuestion(region, into, merges)))
        return false;
    {
        engine::BatchTransaction transaction;
        for (const SiteMerge &merge : merges)
            mergeSiteRows(
                change,
                {source.country->Name, region.Name, region.Seq, merge.from->Seq, merge.from->Name},
                {country->Name, into.Name, into.Seq, merge.into->Seq, merge.into->Name});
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
        PlaceNode *siteNode = change.tree.findChildBySeq(source.node, site->Seq);
        const bool merged = std::any_of(merges.begin(), merges.end(),
                                        [&](const SiteMerge &m) { return m.from == site; });
        if (merged) {
            if (siteNode)
                change.tree.removeNode(siteNode);
            continue;
        }
        placeSiteNode(change.tree, siteNode, target, site);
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
    if (const auto namesake = into.Locations->FindNamesake(site.Name, site.Seq)) {
        change.dialogs.message(QStringLiteral("%1 already has a location named %2. Drop the "
                                              "location on it to merge the two.")
                                   .arg(into.Name, namesake->Name));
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
        // The merged site is gone from this region; it stays where another region lists it.
        mergeSiteRows(
            change,
            {source.country->Name, source.region->Name, source.region->Seq, site.Seq, site.Name},
            {country->Name, region->Name, region->Seq, into.Seq, into.Name});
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
