/*
 * Calls the internet logbook's server functions by parameter name. parameters reads a function's
 * argument names, types and modes from pg_proc once and caches them in m_parameters. execute
 * lower-cases the caller's names and adds the sync key when it is set and not given. It keeps only
 * the declared input parameters, in declaration order, turns each value into server text with
 * fnServerValue and builds the statement with fnCallSql. call reads the first result row into
 * outputs and a return value, while rows hands back the executed query for the caller to step
 * through. Every procedure name passes checkedName before it reaches SQL or the cache.
 */
#include "remoteprocedures.h"

#include "centraltime.h"
#include "foundation/queries.h"
#include "platform/dberror.h"
#include "syncerror.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <cmath>

namespace synchronise {

namespace {

// Only a plain identifier may become part of the SQL; lower-casing matches the name the catalogue
// query looks up and lets GetDives and getdives share one cache entry.
QString checkedName(const QString &procedure)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(procedure).hasMatch())
        throw SyncError(
            QStringLiteral("'%1' is not the name of a central procedure.").arg(procedure));
    return procedure.toLower();
}

} // namespace

QVariant fnServerValue(const TParameter &parameter, const QVariant &value)
{
    // A null or invalid value is bound as a null string, which the CAST in the statement turns
    // into NULL of the parameter's type.
    if (value.isNull() || !value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // The parameter's type is checked before the value's own type, so a day number given as a
    // double still becomes a time.
    if (parameter.type == QLatin1String("stamp"))
        return fnCentralTime(value.toDouble());
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // A double sent to an integer or boolean parameter is rounded first, so 2.5 is sent as 3
        // and 0.4 as 0, because the server would not cast the text 2.5 to integer.
        if (parameter.type == QLatin1String("integer") ||
            parameter.type == QLatin1String("boolean"))
            return QString::number(qint64(std::llround(value.toDouble())));
        // 17 significant digits carry any double exactly; 0.1 is sent as 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

QString fnCallSql(const QString &procedure, const QVector<TParameter> &bound,
                  const QString &columns)
{
    QStringList arguments;
    for (const TParameter &parameter : bound)
        arguments.append(QStringLiteral("%1 => CAST(? AS %2)")
                             .arg(foundation::fnQuotedName(parameter.name), parameter.type));
    // Named notation lets a call pass only some of the declared parameters and leave the rest to
    // the function's defaults; values must be bound in the order of `bound`.
    return QStringLiteral("SELECT %1 FROM %2(%3)")
        .arg(columns, foundation::fnQuotedName(procedure), arguments.join(QStringLiteral(", ")));
}

int fnReturnValue(const QSqlQuery &query)
{
    const int returnColumn = query.record().indexOf(QStringLiteral("return_value"));
    // Falls back to the first column when the result has no return_value column.
    return query.value(returnColumn >= 0 ? returnColumn : 0).toInt();
}

const QVector<TParameter> &TRemoteProcedures::parameters(const QString &procedure)
{
    const QString name = checkedName(procedure);
    // A cached list answers without a server round trip, even when it is empty.
    if (const auto found = m_parameters.constFind(name); found != m_parameters.cend())
        return *found;
    ++m_catalogueReads;
    QSqlQuery query = foundation::fnNewRemoteQuery();
    query.setForwardOnly(true);
    // The unnest walks the arguments in declaration order, and WITH ORDINALITY supplies n for the
    // ORDER BY. proallargtypes and proargmodes are null when every argument is an input, so
    // coalesce fills in the input types and mode 'i'. Functions this login may not execute return
    // no rows.
    const QString sql = QStringLiteral(
        "SELECT a.name, format_type(a.type, NULL), a.mode "
        "FROM pg_proc p CROSS JOIN LATERAL unnest(p.proargnames, "
        "    coalesce(p.proallargtypes, CAST(p.proargtypes AS oid[])), "
        "    coalesce(p.proargmodes, array_fill(CAST('i' AS \"char\"), ARRAY[p.pronargs]))) "
        "    WITH ORDINALITY AS a(name, type, mode, n) "
        "WHERE p.pronamespace = CAST('public' AS regnamespace) AND p.proname = :name "
        "  AND has_function_privilege(p.oid, 'EXECUTE') "
        "ORDER BY a.n");
    if (!query.prepare(sql))
        throw platform::DbError(query.lastError().text(), sql);
    query.bindValue(QStringLiteral(":name"), name);
    platform::execOrThrow(query);
    QVector<TParameter> list;
    bool any = false;
    while (query.next()) {
        any = true;
        // Modes 'o' (OUT) and 't' (TABLE column) are outputs; 'i', 'b' and 'v' stay inputs.
        const QString mode = query.value(2).toString();
        list.append({query.value(0).toString().toLower(), query.value(1).toString(),
                     mode == QLatin1String("o") || mode == QLatin1String("t")});
    }
    if (!any) {
        // A function without parameters has no rows above: ask whether it exists at all.
        if (foundation::fnRemoteInteger(
                QStringLiteral("SELECT COUNT(*) FROM pg_proc WHERE proname = :name AND "
                               "pronamespace = CAST('public' AS regnamespace)"),
                {{QStringLiteral("name"), name}}) == 0)
            throw SyncError(
                QStringLiteral("The internet logbook has no procedure %1.").arg(procedure));
    }
    // The returned reference points into m_parameters, and a later insert for another function may
    // move it, so callers should use it before asking about another function.
    return *m_parameters.insert(name, list);
}

QSqlQuery TRemoteProcedures::execute(const QString &procedure, const QVariantMap &params,
                                     const QString &columns, TUndeclared undeclared)
{
    const QString name = checkedName(procedure);
    const QVector<TParameter> &declared = parameters(procedure);
    QVariantMap given;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        given.insert(it.key().toLower(), it.value());
    // The sync key is added only when one is set and the caller did not pass its own sync_key.
    if (!given.contains(syncKeyParameter) && !m_syncKey.isEmpty())
        given.insert(syncKeyParameter, m_syncKey);

    QVector<TParameter> bound;
    QVariantList values;
    for (const TParameter &parameter : declared) {
        // Outputs and undeclared inputs are not bound; take removes each bound value, so whatever
        // remains in given was not declared.
        if (parameter.output || !given.contains(parameter.name))
            continue;
        bound.append(parameter);
        values.append(fnServerValue(parameter, given.take(parameter.name)));
    }
    // sync_key is dropped before the check because it was added for every function, including
    // those that do not declare it.
    given.remove(syncKeyParameter);
    if (!given.isEmpty() && undeclared == TUndeclared::Error) {
        QString unknown = given.firstKey();
        // The leftover key is in lower case; this loop recovers the caller's own spelling for the
        // message, as in @DiveID rather than @diveid.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (it.key().toLower() == unknown)
                unknown = it.key();
        throw SyncError(
            QStringLiteral("The procedure %1 has no parameter @%2.").arg(procedure, unknown));
    }
    const QString sql = fnCallSql(name, bound, columns);
    QSqlQuery query = foundation::fnNewRemoteQuery();
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw platform::DbError(query.lastError().text(), sql);
    // Positional binding follows the order of `bound`, which is the order fnCallSql wrote the
    // placeholders in.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    platform::execOrThrow(query);
    return query;
}

TProcedureResult TRemoteProcedures::call(const QString &procedure, const QVariantMap &params,
                                         TUndeclared undeclared)
{
    QSqlQuery query = execute(procedure, params, QStringLiteral("*"), undeclared);
    TProcedureResult result;
    // Only the first row is read; a function that returns no row gives returnValue 0 and empty
    // outputs.
    if (!query.next())
        return result;
    const QSqlRecord record = query.record();
    // Every column, return_value included, goes into outputs under its lower-case name.
    for (int i = 0; i < record.count(); ++i)
        result.outputs.insert(record.fieldName(i).toLower(), query.value(i));
    result.returnValue = fnReturnValue(query);
    return result;
}

QSqlQuery TRemoteProcedures::rows(const QString &procedure, const QVariantMap &params,
                                  const QString &columns)
{
    // Unlike call, rows always treats an undeclared parameter as an error.
    return execute(procedure, params, columns, TUndeclared::Error);
}

} // namespace synchronise
