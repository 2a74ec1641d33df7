#include "centralcursor.h"
#include "detailprogress.h"
#include "engine/batchtransaction.h"
#include "engine/localstatements.h"
#include "foundation/queries.h"
#include "referencecolumns.h"
#include "referencedownload.h"

#include <QHash>
#include <QSet>

namespace synchronise {

namespace {

using Pair = QPair<qint64, qint64>;

// A local link: its row and the pair of central IDs it names (0 for an empty one).
struct LocalLink
{
    qint64 rowid;
    Pair ids;
};

QVector<LocalLink> localLinks(const QString &sql)
{
    QVector<LocalLink> links;
    QSqlQuery query = foundation::fnLocalRows(sql);
    while (query.next())
        links.append({query.value(0).toLongLong(),
                      {query.value(1).toLongLong(), query.value(2).toLongLong()}});
    return links;
}

QSet<Pair> pairsOf(const QVector<LocalLink> &links)
{
    QSet<Pair> pairs;
    for (const LocalLink &link : links)
        pairs.insert(link.ids);
    return pairs;
}

QVector<Pair> centralPairs(const QString &sql)
{
    QVector<Pair> pairs;
    TCentralCursor query(sql);
    while (query.next())
        pairs.append({query.value(0).toLongLong(), query.value(1).toLongLong()});
    return pairs;
}

// Local key (first column) by central ID (second); where two rows carry the same ID the
// last row read wins, so callers order by key descending to keep the lowest.
QHash<qint64, qint64> keysById(const QString &sql)
{
    QHash<qint64, qint64> keys;
    QSqlQuery query = foundation::fnLocalRows(sql);
    while (query.next())
        keys.insert(query.value(1).toLongLong(), query.value(0).toLongLong());
    return keys;
}

// Deletes the local links that `gone` picks.
template <typename Gone>
void deleteLinks(const QString &table, const QVector<LocalLink> &links, Gone gone)
{
    engine::BatchStatement remove(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table));
    for (const LocalLink &link : links) {
        if (!gone(link))
            continue;
        remove.bind(0, link.rowid);
        remove.exec();
    }
}

} // namespace

void subOperatorRegions(TSyncView &view)
{
    const QString localSql = QStringLiteral("SELECT rowid, Operator_ID, Region_ID FROM "
                                            "tblOperatorRegion ORDER BY Operator_ID, Region_ID");
    // Like the rows, the links of withdrawn dive centres and regions stay out: a local link
    // never names a row the clean-up removed.
    const QVector<Pair> central = centralPairs(QStringLiteral(
        "SELECT l.Operator_ID, l.Region_ID FROM tblOperatorRegion l "
        "WHERE NOT EXISTS (SELECT 1 FROM tblOperator o WHERE o.Operator_ID = l.Operator_ID "
        "AND o.Delete_Record) "
        "AND NOT EXISTS (SELECT 1 FROM tblRegion r WHERE r.Region_ID = l.Region_ID "
        "AND r.Delete_Record) ORDER BY l.Operator_ID, l.Region_ID"));
    engine::BatchTransaction transaction;
    QSet<Pair> local = pairsOf(localLinks(localSql));
    TDetailProgress progress(view, int(central.size()));
    engine::BatchStatement add(
        QStringLiteral("INSERT INTO tblOperatorRegion (Operator_ID, Region_ID) VALUES (?, ?)"));
    for (const Pair &pair : central) {
        if (!local.contains(pair)) {
            add.bind(0, pair.first);
            add.bind(1, pair.second);
            add.exec();
            local.insert(pair);
        }
        progress.step();
    }
    const QSet<Pair> centralSet(central.cbegin(), central.cend());
    deleteLinks(QStringLiteral("tblOperatorRegion"), localLinks(localSql),
                [&](const LocalLink &link) { return !centralSet.contains(link.ids); });
    transaction.commit();
}

void subLocationRegions(TSyncView &view)
{
    const QString localSql = QStringLiteral(
        "SELECT rowid, COALESCE(Location_ID, 0), COALESCE(Region_ID, 0) FROM tblLocationRegion "
        "ORDER BY Location_ID, Region_ID");
    // Links of submissions under review stay out, like their dive sites and regions.
    const QVector<Pair> central = centralPairs(QStringLiteral(
        "SELECT l.Location_ID, l.Region_ID FROM tblLocationRegion l "
        "WHERE NOT EXISTS (SELECT 1 FROM tblLocation_NEW n WHERE n.Location_ID = l.Location_ID) "
        "AND NOT EXISTS (SELECT 1 FROM tblRegion_NEW n WHERE n.Region_ID = l.Region_ID) "
        "ORDER BY l.Location_ID, l.Region_ID"));
    engine::BatchTransaction transaction;
    const QSet<Pair> local = pairsOf(localLinks(localSql));
    const QHash<qint64, qint64> sites = keysById(
        QStringLiteral("SELECT Location_Seq, Location_ID FROM tblLocation WHERE Location_ID > 0 "
                       "ORDER BY Location_Seq DESC"));
    const QHash<qint64, qint64> regions =
        keysById(QStringLiteral("SELECT Region_Seq, Region_ID FROM tblRegion WHERE Region_ID > 0 "
                                "ORDER BY Region_Seq DESC"));
    TDetailProgress progress(view, int(central.size()));
    // A link the diver made before the site or region had its central ID is the same link:
    // it takes the IDs instead of standing twice.
    engine::BatchStatement add(QStringLiteral(
        "INSERT INTO tblLocationRegion (Location_Seq, Region_Seq, Location_ID, Region_ID) "
        "VALUES (?, ?, ?, ?) ON CONFLICT (Region_Seq, Location_Seq) DO UPDATE SET "
        "Location_ID = excluded.Location_ID, Region_ID = excluded.Region_ID"));
    for (const Pair &pair : central) {
        const auto site = sites.constFind(pair.first);
        const auto region = regions.constFind(pair.second);
        // A link whose site or region is not here (withdrawn, say) has no local keys.
        if (!local.contains(pair) && site != sites.cend() && region != regions.cend()) {
            add.bind(0, *site);
            add.bind(1, *region);
            add.bind(2, pair.first);
            add.bind(3, pair.second);
            add.exec();
        }
        progress.step();
    }
    const QSet<Pair> centralSet(central.cbegin(), central.cend());
    deleteLinks(
        QStringLiteral("tblLocationRegion"), localLinks(localSql), [&](const LocalLink &link) {
            return link.ids.first > 0 && link.ids.second > 0 && !centralSet.contains(link.ids);
        });
    transaction.commit();
}

void subRatings(TSyncView &view)
{
    struct Rating
    {
        qint64 locationId, stars, votes;
    };
    QVector<Rating> ratings;
    TCentralCursor query(QStringLiteral("SELECT Location_ID, Rating, Votes FROM viewRating"));
    while (query.next())
        ratings.append({query.value(0).toLongLong(), query.value(1).toLongLong(),
                        query.value(2).toLongLong()});
    engine::BatchTransaction transaction;
    const QHash<qint64, qint64> sites = keysById(QStringLiteral(
        "SELECT rowid, Location_ID FROM tblLocation WHERE Location_ID > 0 ORDER BY rowid DESC"));
    TDetailProgress progress(view, int(ratings.size()));
    engine::BatchStatement set(QStringLiteral(
        "UPDATE tblLocation SET Location_Stars = ?, Location_Votes = ? WHERE rowid = ?"));
    for (const Rating &rating : std::as_const(ratings)) {
        if (const auto site = sites.constFind(rating.locationId); site != sites.cend()) {
            set.bind(0, rating.stars);
            set.bind(1, rating.votes);
            set.bind(2, *site);
            set.exec();
        }
        progress.step();
    }
    transaction.commit();
}

} // namespace synchronise
