#include "placedelete.h"

#include "engine/batchtransaction.h"
#include "placesql.h"
#include "region.h"

namespace locations {

void subDeleteRegion(const TRegion &region, TRegionList *regions)
{
    const QVariantMap key{{QStringLiteral("region"), region.Seq}};
    engine::BatchTransaction transaction;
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
