#include "referencedownload.h"

#include "centralcursor.h"
#include "centraltime.h"
#include "detailprogress.h"
#include "engine/batchtransaction.h"
#include "engine/localstatements.h"
#include "foundation/queries.h"
#include "referencecolumns.h"
#include "syncerror.h"

#include <QHash>

#include <limits>
#include <optional>

namespace synchronise {

namespace {

// The central list of submissions under review that a download of the table leaves out.
QString reviewTable(const QString &table)
{
    for (const char *reviewed : {"tblRegion", "tblLocation"})
        if (table.compare(QLatin1String(reviewed), Qt::CaseInsensitive) == 0)
            return QLatin1String(reviewed) + QStringLiteral("_NEW");
    return {};
}

int indexOf(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<qint64> stampOf(const QVariant &days)
{
    if (days.isNull())
        return std::nullopt;
    return fnStampMilliseconds(days.toDouble());
}

// What a download needs of a local row to decide about it.
struct LocalRow
{
    qint64 rowid = 0;
    std::optional<qint64> stamp;
    bool guarded = false;
};

// The local rows by central ID, and the withdrawn rows that the clean-up kept (central ID 0)
// by the ID they had: a restored row comes back into them.
struct LocalRows
{
    QHash<qint64, LocalRow> byId;
    QHash<qint64, LocalRow> byWithdrawnId;
};

// One download of a table by method 1 or 2: which columns travel, and the statements.
class TableDownload
{
public:
    TableDownload(int method, const QString &table);
    void run(TSyncView &view);

private:
    int addSelected(const QString &name);
    QString centralFrom() const;
    LocalRows readLocalRows() const;
    void bindCentral(engine::BatchStatement &statement, const TCentralCursor &central,
                     bool withFirst);

    int m_method;
    QString m_table;
    QString m_idColumn;
    QString m_seqColumn;
    QStringList m_local;
    QStringList m_centralNames;
    QVector<TCentralColumn> m_central;
    QVector<TCentralColumn> m_selected;
    QVector<int> m_localToSelected; // per local column: its place in m_selected, or -1
    int m_idSelected = -1;
    int m_stampSelected = -1;
    int m_deleteSelected = -1;
    int m_seqLocal = -1;
    int m_withdrawnLocal = -1;
    QStringList m_inserted;    // the local columns a new row gets
    QStringList m_assignments; // "column = ?" of a rewritten row, the first column left out
    int m_seqPlace = -1;       // the place of the local number among m_inserted
};

TableDownload::TableDownload(int method, const QString &table) : m_method(method), m_table(table)
{
    const QString entity = table.mid(3);
    m_idColumn = entity + QStringLiteral("_ID");
    m_seqColumn = entity + QStringLiteral("_Seq");
    m_local = fnLocalColumns(table);
    m_withdrawnLocal = indexOf(m_local, entity + QStringLiteral("_Withdrawn_ID"));
    m_central = fnCentralColumns(table, TColumnAccess::Readable);
    for (const TCentralColumn &column : std::as_const(m_central))
        m_centralNames.append(column.name);
    if (indexOf(m_local, m_idColumn) < 0 || indexOf(m_centralNames, m_idColumn) < 0)
        throw SyncError(QStringLiteral("The table %1 has no column %2.").arg(table, m_idColumn));
    if (method == 2) {
        m_seqLocal = indexOf(m_local, m_seqColumn);
        if (m_seqLocal < 0)
            throw SyncError(
                QStringLiteral("The table %1 has no column %2.").arg(table, m_seqColumn));
    }
    for (const QString &column : std::as_const(m_local))
        m_localToSelected.append(addSelected(column));
    m_idSelected = addSelected(m_idColumn);
    m_stampSelected = addSelected(QStringLiteral("Change_DateTime"));
    m_deleteSelected = addSelected(QStringLiteral("Delete_Record"));
    for (int i = 0; i < m_local.size(); ++i) {
        if (m_localToSelected.at(i) < 0)
            continue;
        if (i == m_seqLocal)
            m_seqPlace = int(m_inserted.size());
        m_inserted.append(foundation::fnQuotedName(m_local.at(i)));
        if (i > 0)
            m_assignments.append(foundation::fnQuotedName(m_local.at(i)) + QStringLiteral(" = ?"));
    }
    // A new row of method 2 takes the next local number, whatever the central row carries.
    if (m_seqLocal >= 0 && m_seqPlace < 0) {
        m_seqPlace = int(m_inserted.size());
        m_inserted.append(foundation::fnQuotedName(m_local.at(m_seqLocal)));
    }
}

// The place of a central column in the select list, added when it is not there yet; -1
// when the central table has no such column.
int TableDownload::addSelected(const QString &name)
{
    const int central = indexOf(m_centralNames, name);
    if (central < 0)
        return -1;
    for (int i = 0; i < m_selected.size(); ++i)
        if (m_selected.at(i).name == m_central.at(central).name)
            return i;
    m_selected.append(m_central.at(central));
    return int(m_selected.size()) - 1;
}

QString TableDownload::centralFrom() const
{
    QString from = QStringLiteral(" FROM %1 t").arg(foundation::fnQuotedName(m_table.toLower()));
    const QString review = reviewTable(m_table);
    if (!review.isEmpty())
        from += QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM %1 n WHERE n.%2 = t.%2)")
                    .arg(foundation::fnQuotedName(review.toLower()),
                         foundation::fnQuotedName(m_idColumn.toLower()));
    return from;
}

LocalRows TableDownload::readLocalRows() const
{
    QStringList guards;
    const QString entity = m_table.mid(3);
    for (const char *guard : {"_Private", "_Publish"})
        if (const int i = indexOf(m_local, entity + QLatin1String(guard)); i >= 0)
            guards.append(QStringLiteral("COALESCE(%1, 0) <> 0")
                              .arg(foundation::fnQuotedName(m_local.at(i))));
    const bool hasStamp = indexOf(m_local, QStringLiteral("Change_DateTime")) >= 0;
    const QString idColumn = foundation::fnQuotedName(m_idColumn);
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT rowid, %1, %2, %3, %4 FROM %5 ORDER BY %1, rowid")
            .arg(idColumn, hasStamp ? QStringLiteral("Change_DateTime") : QStringLiteral("NULL"),
                 guards.isEmpty() ? QStringLiteral("0") : guards.join(QStringLiteral(" OR ")),
                 m_withdrawnLocal < 0
                     ? QStringLiteral("NULL")
                     : QStringLiteral("CASE WHEN %1 = 0 THEN %2 END")
                           .arg(idColumn, foundation::fnQuotedName(m_local.at(m_withdrawnLocal))),
                 foundation::fnQuotedName(m_table)));
    LocalRows rows;
    while (query.next()) {
        if (query.value(1).isNull())
            continue;
        LocalRow row{query.value(0).toLongLong(), stampOf(query.value(2)),
                     query.value(3).toInt() != 0};
        // A table without local change times cannot tell an unchanged row: rewrite it.
        if (!hasStamp)
            row.stamp = std::numeric_limits<qint64>::min();
        // Of rows sharing an ID, the first one read stands for it.
        if (const qint64 id = query.value(1).toLongLong(); !rows.byId.contains(id))
            rows.byId.insert(id, row);
        const qint64 withdrawnId = query.value(4).toLongLong();
        if (withdrawnId > 0 && !rows.byWithdrawnId.contains(withdrawnId))
            rows.byWithdrawnId.insert(withdrawnId, row);
    }
    return rows;
}

void TableDownload::bindCentral(engine::BatchStatement &statement, const TCentralCursor &central,
                                bool withFirst)
{
    int place = 0;
    for (int i = withFirst ? 0 : 1; i < m_local.size(); ++i) {
        const int selected = m_localToSelected.at(i);
        if (selected >= 0)
            statement.bind(place++,
                           fnLocalValue(m_selected.at(selected).kind, central.value(selected)));
    }
}

void TableDownload::run(TSyncView &view)
{
    const int total =
        foundation::fnRemoteInteger(QStringLiteral("SELECT COUNT(*)") + centralFrom());
    engine::BatchTransaction transaction;
    const LocalRows local = readLocalRows();
    const QString table = foundation::fnQuotedName(m_table);
    // A table that shares nothing but its first column has nothing to rewrite.
    std::optional<engine::BatchStatement> update;
    if (!m_assignments.isEmpty())
        update.emplace(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                           .arg(table, m_assignments.join(QStringLiteral(", "))));
    // A kept row whose central row is restored takes its central ID again.
    std::optional<engine::BatchStatement> restore;
    if (m_withdrawnLocal >= 0)
        restore.emplace(QStringLiteral("UPDATE %1 SET %2 = NULL, %3 = ? WHERE rowid = ?")
                            .arg(table, foundation::fnQuotedName(m_local.at(m_withdrawnLocal)),
                                 foundation::fnQuotedName(m_idColumn)));
    engine::BatchStatement insert(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, m_inserted.join(QStringLiteral(", ")),
                 QStringList(m_inserted.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    int nextSeq = m_seqLocal < 0
                      ? 0
                      : foundation::fnLocalInteger(
                            QStringLiteral("SELECT MAX(%1) FROM %2")
                                .arg(foundation::fnQuotedName(m_local.at(m_seqLocal)), table));

    QStringList select;
    for (const TCentralColumn &column : std::as_const(m_selected))
        select.append(fnCentralSelect(column));
    TCentralCursor central(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                           centralFrom());
    const auto rewrite = [&](const LocalRow &row) {
        bindCentral(*update, central, false);
        update->bind(int(m_assignments.size()), row.rowid);
        update->exec();
    };
    TDetailProgress progress(view, total);
    while (central.next()) {
        const qint64 id = central.value(m_idSelected).toLongLong();
        const auto found = local.byId.constFind(id);
        const auto kept = local.byWithdrawnId.constFind(id);
        const bool withdrawn = m_deleteSelected >= 0 && central.value(m_deleteSelected).toBool();
        if (found != local.byId.cend()) {
            const std::optional<qint64> stamp =
                m_stampSelected < 0
                    ? std::nullopt
                    : stampOf(fnLocalValue(TValueKind::Time, central.value(m_stampSelected)));
            if (update && !found->guarded && found->stamp != stamp)
                rewrite(*found);
        } else if (kept != local.byWithdrawnId.cend() && !withdrawn) {
            // The same row again, not a second one; the diver's guard keeps its values.
            if (update && !kept->guarded)
                rewrite(*kept);
            restore->bind(0, id);
            restore->bind(1, kept->rowid);
            restore->exec();
        } else if (!withdrawn) {
            bindCentral(insert, central, true);
            if (m_seqPlace >= 0)
                insert.bind(m_seqPlace, ++nextSeq);
            insert.exec();
        }
        progress.step();
    }
    transaction.commit();
}

} // namespace

void subTableDownload(TSyncView &view, int method, const QString &table)
{
    TableDownload(method, table).run(view);
}

} // namespace synchronise
