/*
 * Pairs the local tblLog columns with the central ones for the dive log download and upload. The
 * constructor keeps each column of the current local schema whose lowercase name the central table
 * has, apart from Log_Seq and Log_Hangman. For these it stores the local names, the central kinds
 * and the SELECT text in one shared order. localValue reads a central query row by that same
 * index. upValue and up serve the upload direction from the local schema alone.
 */
#include "divelogcolumns.h"

#include "foundation/schema.h"

#include <QHash>

namespace synchronise {

namespace {

const QString localSeq = QStringLiteral("Log_Seq");
const QString hangman = QStringLiteral("Log_Hangman");
const QString logId = QStringLiteral("Log_ID");

// Only columns whose `until` lies beyond the current schema version are kept.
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
    QHash<QString, TValueKind> centralKinds;
    for (const TCentralColumn &column :
         fnCentralColumns(QStringLiteral("tblLog"), TColumnAccess::All))
        centralKinds.insert(column.name, column.kind);

    QStringList select;
    for (const QString &name : localColumns()) {
        // A central column carries the lowercase form of the local name.
        const QString central = name.toLower();
        if (name == localSeq || name == hangman || !centralKinds.contains(central))
            continue;
        const TValueKind kind = centralKinds.value(central);
        // Names, kinds and SELECT expressions share one order, so query column i is local column
        // m_down[i] of kind m_kinds[i].
        m_down.append(name);
        m_kinds.append(kind);
        select.append(fnCentralSelect({central, kind}));
    }
    m_select = select.join(QStringLiteral(", "));
}

QVariant TDiveLogColumns::localValue(const QSqlQuery &central, int index) const
{
    const QVariant value = central.value(index);
    // An empty yes/no of a log made on the web is no.
    if (value.isNull() && m_kinds.at(index) == TValueKind::Boolean)
        return 0;
    return fnLocalValue(m_kinds.at(index), value);
}

// A null into a local yes/no column goes up as 0. A null for any other or unknown column stays
// null.
QVariant TDiveLogColumns::upValue(const QString &column, const QVariant &value)
{
    if (!value.isNull())
        return value;
    const foundation::schema::Column *local =
        foundation::schema::table(QStringLiteral("tblLog")).column(column);
    return local && local->type == foundation::schema::Type::YesNo ? QVariant(0) : value;
}

// Upload sends every current local column except Log_Hangman, including Log_Seq, which the
// download skips. Log_ID is sent only on request.
QStringList TDiveLogColumns::up(bool withLogId)
{
    QStringList names = localColumns();
    names.removeAll(hangman);
    if (!withLogId)
        names.removeAll(logId);
    return names;
}

} // namespace synchronise
