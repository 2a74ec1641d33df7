#include "placedelete.h"

#include "engine/batchtransaction.h"
#include "placelogs.h"
#include "placesql.h"
#include "region.h"

namespace locations {

namespace {

// How many dives a refusal names before it says how many more there are.
constexpr int divesShown = 3;

QString refusal(const QString &what, const QString &where, const QVariantMap &params,
                const QString &instead)
{
    const TNamingDives dives = fnNamingDives(where, params, divesShown);
    if (dives.count == 0)
        return {};
    QString named = dives.shown.join(QStringLiteral(", "));
    if (dives.count > dives.shown.size())
        named += QStringLiteral(" and %1 more").arg(dives.count - dives.shown.size());
    return QStringLiteral("%1 can't be deleted while dives name it: %2. %3")
        .arg(what, named, instead);
}

} // namespace

QString fnRegionDeleteRefusal(const QString &countryName, const TRegion &region)
{
    return refusal(
        QStringLiteral("The region ") + region.Name, regionLogs,
        {{QStringLiteral("country"), countryName}, {QStringLiteral("region"), region.Name}},
        QStringLiteral("Drop it on another region to merge the two, or give those "
                       "dives another place first."));
}

QString fnSiteDeleteRefusal(const QString &countryName, const QString &regionName,
                            const TLocation &site)
{
    return refusal(QStringLiteral("The location ") + site.Name, siteLogs,
                   {{QStringLiteral("country"), countryName},
                    {QStringLiteral("region"), regionName},
                    {QStringLiteral("location"), site.Name}},
                   QStringLiteral("Drop it on another location to merge the two, or give those "
                                  "dives another place first."));
}

void subDeleteRegion(const TRegion &region, TRegionList *regions)
{
    const QVariantMap key{{QStringLiteral("region"), region.Seq}};
    engine::BatchTransaction transaction;
    subExecLocal(QStringLiteral("DELETE FROM tblLocation WHERE Location_Seq IN (SELECT "
                                "Location_Seq FROM tblLocationRegion WHERE Region_Seq = :region) "
                                "AND NOT EXISTS (SELECT 1 FROM tblLocationRegion AS other WHERE "
                                "other.Location_Seq = tblLocation.Location_Seq "
                                "AND other.Region_Seq <> :region)"),
                 key);
    subExecLocal(QStringLiteral("DELETE FROM tblLocationRegion WHERE Region_Seq = :region"), key);
    subExecLocal(QStringLiteral("DELETE FROM tblRegion WHERE Region_Seq = :region"), key);
    transaction.commit();
    if (regions)
        regions->Remove(region);
}

void subDeleteSite(const TLocation &site, qint32 regionSeq, TLocationList *sites)
{
    const QVariantMap key{{QStringLiteral("site"), site.Seq},
                          {QStringLiteral("region"), regionSeq}};
    engine::BatchTransaction transaction;
    subExecLocal(QStringLiteral("DELETE FROM tblLocationRegion "
                                "WHERE Location_Seq = :site AND Region_Seq = :region"),
                 key);
    // A site still linked to another region stays there.
    subExecLocal(QStringLiteral("DELETE FROM tblLocation WHERE Location_Seq = :site AND NOT EXISTS "
                                "(SELECT 1 FROM tblLocationRegion WHERE Location_Seq = :site)"),
                 {{QStringLiteral("site"), site.Seq}});
    transaction.commit();
    if (sites)
        sites->Remove(site);
}

} // namespace locations
