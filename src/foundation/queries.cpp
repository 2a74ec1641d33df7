#include "queries.h"

#include "context.h"
#include "platform/clipboard.h"
#include "platform/dataset.h"
#include "platform/dberror.h"
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

namespace foundation {

namespace {

QSqlQuery prepared(const QString &connection, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw platform::DbError(query.lastError().text(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    platform::execOrThrow(query);
    return query;
}

int firstInteger(const QString &connection, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = prepared(connection, sql, params);
    if (!query.next() || query.value(0).isNull())
        return 0;
    const QVariant v = query.value(0);
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return 0;
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (!ok)
        throw platform::DbError(
            QStringLiteral("'%1' is not a valid integer value").arg(v.toString()), sql);
    return int(number);
}

} // namespace

QSqlQuery fnNewLocalQuery()
{
    return QSqlQuery(QSqlDatabase::database(QLatin1String(localConnection), false));
}

QSqlQuery fnNewRemoteQuery()
{
    return QSqlQuery(QSqlDatabase::database(QLatin1String(remoteConnection), false));
}

QSqlQuery fnLocalRows(const QString &sql, const QVariantMap &params)
{
    return prepared(QLatin1String(localConnection), sql, params);
}

QSqlQuery fnRemoteRows(const QString &sql, const QVariantMap &params)
{
    return prepared(QLatin1String(remoteConnection), sql, params);
}

QVector<QVariantMap> fnLocalRecords(const QString &sql, const QVariantMap &params)
{
    QVector<QVariantMap> rows;
    QSqlQuery query = fnLocalRows(sql, params);
    const QSqlRecord record = query.record();
    while (query.next()) {
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.value(i));
        rows.append(row);
    }
    return rows;
}

int fnLocalInteger(const QString &sql, const QVariantMap &params)
{
    return firstInteger(QLatin1String(localConnection), sql, params);
}

int fnRemoteInteger(const QString &sql, const QVariantMap &params)
{
    return firstInteger(QLatin1String(remoteConnection), sql, params);
}

QString fnLocalText(const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = prepared(QLatin1String(localConnection), sql, params);
    return query.next() ? query.value(0).toString() : QString();
}

void subReportFailedStatement(const QString &statement)
{
    platform::setClipboardText(statement);
    Context &context = Context::current();
    if (context.debugMode && context.dialogs)
        context.dialogs->message(QStringLiteral("SQL Statement failed:\n") + statement);
}

bool fnExecSQL(const QString &sql, const QVariantMap &params)
{
    try {
        prepared(QLatin1String(localConnection), sql, params);
        return true;
    } catch (const platform::DbError &) {
        subReportFailedStatement(sql);
        return false;
    }
}

void subReopenQuery(platform::DataSet &set)
{
    if (set.sql().isEmpty())
        return;
    if (set.keyColumn().isEmpty()) {
        // No key to find the row by: it keeps its position, or the last row when fewer remain.
        const int row = set.recNo();
        set.open();
        if (row > 0 && !set.isEmpty())
            set.moveTo(std::min(row, set.recordCount() - 1));
        return;
    }
    const QVariant mark = set.bookmark();
    set.open();
    set.gotoBookmark(mark); // a row that is gone leaves the cursor on the first row
}

void subFillList(const QString &sql, QStringList &list, const QVariantMap &params)
{
    list.clear();
    QSqlQuery query = prepared(QLatin1String(localConnection), sql, params);
    while (query.next()) {
        const QString text = query.value(0).toString();
        if (!text.isEmpty())
            list.append(text);
    }
}

QString fnContinentName(int continentId)
{
    if (continentId == 0)
        return QStringLiteral("All Countries");
    return fnLocalText(
        QStringLiteral("SELECT Continent_Name FROM tblContinent WHERE Continent_ID = :id"),
        {{QStringLiteral("id"), continentId}});
}

QString fnQuoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString fnQuotedName(const QString &name)
{
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

} // namespace foundation
