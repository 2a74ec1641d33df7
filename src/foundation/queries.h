#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace platform {
class DataSet;
}

namespace foundation {

inline constexpr const char *localConnection = "DB_LOCAL";
inline constexpr const char *remoteConnection = "DB_SQL_THALASSIX";

// A query on the local or the internet-logbook connection; the caller runs it.
QSqlQuery fnNewLocalQuery();
QSqlQuery fnNewRemoteQuery();

// A forward-only query on the local database or the internet logbook, run with its ":name"
// parameters. Throws platform::DbError when the database refuses it.
QSqlQuery fnLocalRows(const QString &sql, const QVariantMap &params = {});
QSqlQuery fnRemoteRows(const QString &sql, const QVariantMap &params = {});

// Every row of a local query, each by column name. Throws platform::DbError like
// fnLocalRows.
QVector<QVariantMap> fnLocalRecords(const QString &sql, const QVariantMap &params = {});

// First column of the first row; 0 or empty when there is no row or the value is
// empty. SQL errors and values that do not convert throw platform::DbError.
// Values typed by the diver go in `params` (":name" placeholders), never into the text.
int fnLocalInteger(const QString &sql, const QVariantMap &params = {});
int fnRemoteInteger(const QString &sql, const QVariantMap &params = {});
QString fnLocalText(const QString &sql, const QVariantMap &params = {});

// Runs a statement on the local database. A failure returns false, leaves the
// statement on the clipboard, and is shown with its text only in debug mode.
bool fnExecSQL(const QString &sql, const QVariantMap &params = {});
// What fnExecSQL does with a statement that failed.
void subReportFailedStatement(const QString &statement);

// Re-opens a data set and goes back to the row it was on (the first row when
// that row is gone); a set without a key column goes back to the same position.
void subReopenQuery(platform::DataSet &set);

// First column of every row with a non-empty text, in query order.
void subFillList(const QString &sql, QStringList &list, const QVariantMap &params = {});

QString fnContinentName(int continentId);

// The text as an SQL string literal, quotes doubled.
QString fnQuoted(const QString &text);
// A table or column name as an SQL identifier, whatever it holds.
QString fnQuotedName(const QString &name);

} // namespace foundation
