#include "placemoves.h"

#include "country.h"
#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "placelogs.h"
#include "placesql.h"
#include "placetree.h"
#include "platform/dialogs.h"

namespace locations {

namespace {

void renameRegionRows(const TCountry &country, const TRegion &region, const QString &name,
                      double time)
{
    engine::BatchTransaction transaction;
    subExecLocal(QStringLiteral("UPDATE tblRegion SET Region_Name = :name WHERE Region_Seq = :seq"),
                 {{QStringLiteral("name"), name}, {QStringLiteral("seq"), region.Seq}});
    subMarkPlaceLogs(QStringLiteral("Log_Region = :name"), regionLogs,
                     {{QStringLiteral("name"), name},
                      {QStringLiteral("country"), country.Name},
                      {QStringLiteral("region"), region.Name}},
                     time);
    engine::subStampTable(QStringLiteral("tblLog"), time);
    transaction.commit();
}

void renameSiteRows(const TCountry &country, const TRegion &region, const TLocation &site,
                    const QString &name, double time)
{
    engine::BatchTransaction transaction;
    subExecLocal(
        QStringLiteral("UPDATE tblLocation SET Location_Name = :name WHERE Location_Seq = :seq"),
        {{QStringLiteral("name"), name}, {QStringLiteral("seq"), site.Seq}});
    subMarkPlaceLogs(QStringLiteral("Log_Location = :name, Location_ID = :id"), siteLogs,
                     {{QStringLiteral("name"), name},
                      {QStringLiteral("id"), site.ID},
                      {QStringLiteral("country"), country.Name},
                      {QStringLiteral("region"), region.Name},
                      {QStringLiteral("location"), site.Name}},
                     time);
    engine::subStampTable(QStringLiteral("tblLog"), time);
    transaction.commit();
}

// The node shows `oldName` again when the rename does not go ahead.
bool renameRegion(const TPlaceChange &change, PlaceNode *node, TRegion &region, const QString &name)
{
    PlaceNode *countryNode = change.tree.parentOf(node);
    const auto country = countryNode ? countryNode->country() : nullptr;
    if (!country || !country->Regions)
        return false;
    if (country->Regions->FindByName(name)) {
        change.dialogs.message(QStringLiteral("Region with this name already exists."));
        return false;
    }
    renameRegionRows(*country, region, name, change.time);
    region.Name = name;
    country->Regions->SortByName();
    return true;
}

bool renameSite(const TPlaceChange &change, PlaceNode *node, TLocation &site, const QString &name)
{
    PlaceNode *regionNode = change.tree.parentOf(node);
    PlaceNode *countryNode = regionNode ? change.tree.parentOf(regionNode) : nullptr;
    const auto region = regionNode ? regionNode->region() : nullptr;
    const auto country = countryNode ? countryNode->country() : nullptr;
    if (!region || !country || !region->Locations)
        return false;
    if (region->Locations->FindByName(name)) {
        change.dialogs.message(QStringLiteral("Location with this name already exists."));
        return false;
    }
    renameSiteRows(*country, *region, site, name, change.time);
    site.Name = name;
    region->Locations->SortByName();
    return true;
}

} // namespace

bool subRenamePlace(const TPlaceChange &change, PlaceNode *node, const QString &newName)
{
    if (!fnMayRename(node))
        return false;
    const auto region = node->region();
    const auto site = node->location();
    const QString oldName = region ? region->Name : site->Name;
    // A place needs a name; an empty one is taken as a change of mind.
    if (newName == oldName || newName.trimmed().isEmpty()) {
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
