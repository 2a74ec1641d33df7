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

// One download of a table by method 1 or 2: which columns travel, and the statements.
class TableDownload
{
public:
    TableDownload(int method, const QString &table);
    void run(TSyncView &view);

private:
    int addSelected(const QString &name);
    QString centralFrom() const;
    QHash<qint64, LocalRow> readLocalRows() const;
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

QHash<qint64, LocalRow> TableDownload::readLocalRows() const
{
    QStringList guards;
    const QString entity = m_table.mid(3);
    for (const char *guard : {"_Private", "_Publish"})
        if (const int i = indexOf(m_local, entity + QLatin1String(guard)); i >= 0)
            guards.append(QStringLiteral("COALESCE(%1, 0) <> 0")
                              .arg(foundation::fnQuotedName(m_local.at(i))));
    const bool hasStamp = indexOf(m_local, QStringLiteral("Change_DateTime")) >= 0;
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 ORDER BY %1")
            .arg(foundation::fnQuotedName(m_idColumn),
                 hasStamp ? QStringLiteral("Change_DateTime") : QStringLiteral("NULL"),
                 guards.isEmpty() ? QStringLiteral("0") : guards.join(QStringLiteral(" OR ")),
                 foundation::fnQuotedName(m_table)));
    QHash<qint64, LocalRow> rows;
    while (query.next()) {
        if (query.value(1).isNull())
            continue;
        const qint64 id = query.value(1).toLongLong();
        if (rows.contains(id))
            continue;
        LocalRow row{query.value(0).toLongLong(), stampOf(query.value(2)),
                     query.value(3).toInt() != 0};
        // A table without local change times cannot tell an unchanged row: rewrite it.
        if (!hasStamp)
            row.stamp = std::numeric_limits<qint64>::min();
        rows.insert(id, row);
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
    const QHash<qint64, LocalRow> local = readLocalRows();
    const QString table = foundation::fnQuotedName(m_table);
    // A table that shares nothing but its first column has nothing to rewrite.
    std::optional<engine::BatchStatement> update;
    if (!m_assignments.isEmpty())
        update.emplace(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                           .arg(table, m_assignments.join(QStringLiteral(", "))));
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
    TDetailProgress progress(view, total);
    while (central.next()) {
        const auto found = local.constFind(central.value(m_idSelected).toLongLong());
        if (found != local.cend()) {
            const std::optional<qint64> stamp =
                m_stampSelected < 0
                    ? std::nullopt
                    : stampOf(fnLocalValue(TValueKind::Time, central.value(m_stampSelected)));
            if (update && !found->guarded && found->stamp != stamp) {
                bindCentral(*update, central, false);
                update->bind(int(m_assignments.size()), found->rowid);
                update->exec();
            }
        } else if (m_deleteSelected < 0 || !central.value(m_deleteSelected).toBool()) {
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
