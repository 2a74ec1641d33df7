#include "maintenance.h"

#include "engine/batchtransaction.h"
#include "engine/localstatements.h"
#include "foundation/queries.h"
#include "locations/placematch.h"
#include "platform/dberror.h"

#include <QHash>
#include <QVector>

namespace shell {

namespace {

void execLocal(const QString &sql)
{
    QSqlQuery query = foundation::fnNewLocalQuery();
    platform::execOrThrow(query, sql);
}

} // namespace

void subCopyPlaceNamesToNotes()
{
    execLocal(QStringLiteral("UPDATE tblRegion SET Region_Notes = Region_Name"));
    execLocal(QStringLiteral("UPDATE tblLocation SET Location_Notes = Location_Name"));
}

void subFixLocationIds(locations::TCountryList &countries)
{
    engine::BatchTransaction transaction;
    struct Dive
    {
        qint64 seq;
        qint32 siteId;
    };
    QVector<Dive> changed;
    QHash<QStringList, qint32> siteIds;
    QSqlQuery dives = foundation::fnLocalRows(QStringLiteral(
        "SELECT Log_Seq, Location_ID, Log_Country, Log_Region, Log_Location FROM tblLog"));
    while (dives.next()) {
        const QStringList texts{dives.value(2).toString(), dives.value(3).toString(),
                                dives.value(4).toString()};
        auto found = siteIds.constFind(texts);
        if (found == siteIds.constEnd())
            found = siteIds.insert(
                texts, locations::fnLocationIdOf(countries, texts.at(0), texts.at(1), texts.at(2)));
        if (dives.value(1).toInt() != *found || dives.value(1).isNull())
            changed.append({dives.value(0).toLongLong(), *found});
    }
    engine::BatchStatement update(
        QStringLiteral("UPDATE tblLog SET Location_ID = ? WHERE Log_Seq = ?"));
    for (const Dive &dive : changed) {
        update.bind(0, dive.siteId);
        update.bind(1, dive.seq);
        update.exec();
    }
    transaction.commit();
}

} // namespace shell
