#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <QVector>

namespace synchronise {

// One declared parameter of a central function, as the server's catalogue gives it.
struct TParameter
{
    QString name; // lower case, as the server folds it
    QString type; // as the server names it, for a cast
    bool output = false;
};

// What a call returned: the function's integer and its other outputs by lower-case name.
struct TProcedureResult
{
    int returnValue = 0;
    QVariantMap outputs;
    QVariant output(const QString &name) const { return outputs.value(name.toLower()); }
};

// The parameter by which a diver-scoped function takes the installation's sync key.
inline const QString syncKeyParameter = QStringLiteral("sync_key");

// A value as the text the server casts to the parameter's type; bytes stay bytes.
QVariant fnServerValue(const TParameter &parameter, const QVariant &value);

// The statement that calls a function (its name already checked) with the given
// parameters set by name and bound by position, each cast to its type; `columns` is the
// select list.
QString fnCallSql(const QString &procedure, const QVector<TParameter> &bound,
                  const QString &columns);

// The function's integer in the current row of a call's result.
int fnReturnValue(const QSqlQuery &query);

// Whether a parameter the function does not declare is an error or left out.
enum class TUndeclared { Error, Skip };

// Calls the internet logbook's functions with parameters set by name, as the program's
// procedure component did: the parameter list of each function is read from the server's
// catalogue once per run and kept. Date-time parameters take local day numbers, boolean
// ones 0/1 or true/false. A diver-scoped function gets the installation's sync key
// without the caller naming it.
class TRemoteProcedures
{
public:
    void setSyncKey(const QString &key) { m_syncKey = key; }
    bool hasSyncKey() const { return !m_syncKey.isEmpty(); }
    const QString &syncKey() const { return m_syncKey; }

    // Throws SyncError when the server has no such function for this login.
    const QVector<TParameter> &parameters(const QString &procedure);

    // Runs the function once; throws platform::DbError when the server refuses the call,
    // SyncError for a parameter the function does not declare (unless skipped).
    TProcedureResult call(const QString &procedure, const QVariantMap &params,
                          TUndeclared undeclared = TUndeclared::Error);

    // The rows of a set-returning function; `columns` is the select list ("*" for all).
    QSqlQuery rows(const QString &procedure, const QVariantMap &params,
                   const QString &columns = QStringLiteral("*"));

    // How many catalogue look-ups this run made (one per function).
    int catalogueReads() const { return m_catalogueReads; }

private:
    QSqlQuery execute(const QString &procedure, const QVariantMap &params, const QString &columns,
                      TUndeclared undeclared);

    QHash<QString, QVector<TParameter>> m_parameters;
    QString m_syncKey;
    int m_catalogueReads = 0;
};

} // namespace synchronise
