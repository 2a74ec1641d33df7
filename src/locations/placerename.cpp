/*
 * Renames regions and dive sites from the place tree. subRenamePlace checks that the node may be
 * renamed and hands it to renameRegion or renameSite. These validate the name, write the row and
 * the dives' texts in one transaction, and only afterwards change the records in memory.
 * subShowSiteName spreads a site's new name over the loaded lists and the tree, and the node's
 * text is finally set to the new name or back to the old one.
 */
#include "placemoves.h"

#include "country.h"
#include "engine/batchtransaction.h"
#include "placelogs.h"
#include "placenames.h"
#include "placesql.h"
#include "placetree.h"
#include "platform/dialogs.h"

namespace locations {

namespace {

bool renameRegion(const TPlaceChange &change, PlaceNode *node, TRegion &region, const QString &name)
{
    PlaceNode *countryNode = change.tree.parentOf(node);
    const auto country = countryNode ? countryNode->country() : nullptr;
    if (!country)
        return false;
    // On a problem the message is shown and nothing is written; subRenamePlace then puts the old
    // text back on the node.
    if (const QString problem = fnRegionNameProblem(country->ID, region.Seq, name);
        !problem.isEmpty()) {
        change.dialogs.message(problem);
        return false;
    }
    {
        engine::BatchTransaction transaction;
        subExecLocal(
            QStringLiteral("UPDATE tblRegion SET Region_Name = :name WHERE Region_Seq = :seq"),
            {{QStringLiteral("name"), name}, {QStringLiteral("seq"), region.Seq}});
        // region.Name is still the old name here, so the dives are found by the texts they hold
        // now.
        subCarryRegionName(country->Name, region.Name, name, change.time);
        transaction.commit();
    }
    // If anything in the block above throws, these lines are skipped and the record keeps its old
    // name.
    region.Name = name;
    // The new name can move the region, so its country's list is sorted again when it is loaded.
    if (country->Regions)
        country->Regions->SortByName();
    return true;
}

bool renameSite(const TPlaceChange &change, PlaceNode *node, TLocation &site, const QString &name)
{
    PlaceNode *regionNode = change.tree.parentOf(node);
    const auto region = regionNode ? regionNode->region() : nullptr;
    if (!region)
        return false;
    if (const QString problem = fnSiteNameProblem(site.Seq, region->Seq, name);
        !problem.isEmpty()) {
        change.dialogs.message(problem);
        return false;
    }
    {
        engine::BatchTransaction transaction;
        subExecLocal(QStringLiteral(
                         "UPDATE tblLocation SET Location_Name = :name WHERE Location_Seq = :seq"),
                     {{QStringLiteral("name"), name}, {QStringLiteral("seq"), site.Seq}});
        // site.Name still holds the old name that the dives are matched on.
        subCarrySiteName(site.Seq, site.ID, site.Name, name, change.time);
        transaction.commit();
    }
    // The site may have a record under each region it is linked to, so the new name is spread by
    // Seq rather than set on `site` alone.
    subShowSiteName(change.tree, change.countries, site.Seq, name);
    return true;
}

} // namespace

void subShowSiteName(PlaceTree &tree, TCountryList *countries, qint32 siteSeq, const QString &name)
{
    // Lists not yet loaded are skipped; a list holding the site is sorted again, as the new name
    // can move it.
    const auto rename = [siteSeq, &name](TRegion &region) {
        if (!region.Locations)
            return;
        if (const auto site = region.Locations->FindBySeq(siteSeq)) {
            site->Name = name;
            region.Locations->SortByName();
        }
    };
    if (countries)
        for (const auto &country : *countries)
            if (country->Regions)
                for (const auto &region : *country->Regions)
                    rename(*region);
    // Every region node is visited, because a site linked to several regions has a node under each
    // of them.
    for (PlaceNode *countryNode : tree.children(nullptr))
        for (PlaceNode *regionNode : tree.children(countryNode)) {
            if (const auto region = regionNode->region())
                rename(*region);
            if (PlaceNode *siteNode = tree.findChildBySeq(regionNode, siteSeq)) {
                if (const auto site = siteNode->location())
                    site->Name = name;
                tree.setText(siteNode, name);
            }
        }
}

bool subRenamePlace(const TPlaceChange &change, PlaceNode *node, const QString &newName)
{
    if (!fnMayRename(node))
        return false;
    const auto region = node->region();
    const auto site = node->location();
    // The old name is kept before anything changes, so it can be put back on the node.
    const QString oldName = region ? region->Name : site->Name;
    // Only an exactly equal name counts as unchanged; a change of case or blanks still goes
    // through the checks.
    if (newName == oldName) {
        change.tree.setText(node, oldName);
        return false;
    }
    bool renamed = false;
    try {
        renamed = region ? renameRegion(change, node, *region, newName)
                         : renameSite(change, node, *site, newName);
    } catch (...) {
        change.tree.setText(node, oldName);
        throw;
    }
    change.tree.setText(node, renamed ? newName : oldName);
    return renamed;
}

} // namespace locations
