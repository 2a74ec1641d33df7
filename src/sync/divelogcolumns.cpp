#include "divelogcolumns.h"

#include "centraltime.h"
#include "foundation/queries.h"
#include "foundation/schema.h"
#include "platform/dberror.h"

#include <QHash>

namespace synchronise {

namespace {

const QString localSeq = QStringLiteral("Log_Seq");
const QString hangman = QStringLiteral("Log_Hangman");
const QString logId = QStringLiteral("Log_ID");

QStringList localColumns()
{
    QStringList names;
    for (const foundation::schema::Column &column :
         foundation::schema::table(QStringLiteral("tblLog")).columns)
        if (column.until > foundation::schema::currentVersion)
            names.append(column.name);
    return names;
}

} // namespace

TDiveLogColumns::TDiveLogColumns()
{
    QSqlQuery catalogue = foundation::fnNewRemoteQuery();
    catalogue.setForwardOnly(true);
    platform::execOrThrow(catalogue,
                          QStringLiteral("SELECT attname, format_type(atttypid, atttypmod) "
                                         "FROM pg_attribute WHERE attrelid = "
                                         "CAST('public.tbllog' AS regclass) AND attnum > 0 "
                                         "AND NOT attisdropped ORDER BY attnum"));
    QHash<QString, QString> centralTypes;
    while (platform::nextOrThrow(catalogue))
        centralTypes.insert(catalogue.value(0).toString().toLower(), catalogue.value(1).toString());

    QStringList select;
    for (const QString &name : localColumns()) {
        const QString central = name.toLower();
        if (name == localSeq || name == hangman || !centralTypes.contains(central))
            continue;
        const QString type = centralTypes.value(central);
        Kind kind = Kind::Plain;
        if (type == QLatin1String("stamp") || type.startsWith(QLatin1String("timestamp")))
            kind = Kind::Stamp;
        else if (type == QLatin1String("boolean"))
            kind = Kind::Boolean;
        else if (type.startsWith(QLatin1String("numeric")))
            kind = Kind::Number;
        m_down.append(name);
        m_kinds.append(kind);
        select.append(kind == Kind::Stamp ? fnCentralTimeSql(central) : central);
    }
    m_select = select.join(QStringLiteral(", "));
}

QVariant TDiveLogColumns::localValue(const QSqlQuery &central, int index) const
{
    const QVariant value = central.value(index);
    if (value.isNull())
        return m_kinds.at(index) == Kind::Boolean ? QVariant(0) : QVariant();
    switch (m_kinds.at(index)) {
    case Kind::Stamp:
        return fnLocalTime(value);
    case Kind::Boolean:
        return value.toBool() ? 1 : 0;
    case Kind::Number:
        return value.toDouble();
    case Kind::Plain:
        break;
    }
    return value;
}

QVariant TDiveLogColumns::upValue(const QString &column, const QVariant &value)
{
    if (!value.isNull())
        return value;
    const foundation::schema::Column *local =
        foundation::schema::table(QStringLiteral("tblLog")).column(column);
    return local && local->type == foundation::schema::Type::YesNo ? QVariant(0) : value;
}

QStringList TDiveLogColumns::up(bool withLogId)
{
    QStringList names = localColumns();
    names.removeAll(hangman);
    if (!withLogId)
        names.removeAll(logId);
    return names;
}

} // namespace synchronise
