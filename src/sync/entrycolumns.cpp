/*
 * Maps a list of local column names to a central select list, local values, UPDATE assignments and
 * a digest. Each column's schema type decides how it crosses: date-times as Time, everything else
 * as Plain. travelling gives every value one text spelling, so the SHA-256 of their compact JSON
 * array compares values read from either side.
 */
#include "entrycolumns.h"

#include "centraltime.h"
#include "referencecolumns.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace synchronise {

namespace {

using foundation::schema::Type;

TValueKind kindOf(Type type)
{
    return type == Type::DateTime ? TValueKind::Time : TValueKind::Plain;
}

// One value as it travels, in one spelling whatever its local or central storage: an empty
// value and day 0 as null, whole numbers without a fraction.
QJsonValue travelling(Type type, const QVariant &value)
{
    // A null or invalid value travels as JSON null.
    if (value.isNull() || !value.isValid())
        return QJsonValue::Null;
    switch (type) {
    case Type::DateTime: {
        // A date-time with no central form is null too, so day 0 and an empty value agree.
        const QVariant central = fnCentralTime(value.toDouble());
        return central.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(central.toString());
    }
    case Type::Long:
    case Type::Integer:
    case Type::Byte:
    case Type::YesNo:
        // Whole numbers are rounded to the nearest integer, so a stored 2.9999 and 3 both travel
        // as "3".
        return QString::number(qint64(std::llround(value.toDouble())));
    case Type::Decimal:
    case Type::Double:
        // Seventeen significant digits are enough for any double to survive the text round trip,
        // so the digest sees every stored difference.
        return QString::number(value.toDouble(), 'g', 17);
    case Type::Text:
    case Type::Memo:
    case Type::Binary:
        break;
    }
    return value.toString();
}

} // namespace

TEntryColumns::TEntryColumns(const QString &table, const QStringList &names)
    : m_table(table), m_names(names)
{
}

Type TEntryColumns::typeOf(const QString &column) const
{
    // Looks the type up in the local schema by table and column on every call.
    return foundation::schema::table(m_table).column(column)->type;
}

QString TEntryColumns::centralSelect() const
{
    QStringList select;
    for (const QString &name : m_names)
        select.append(fnCentralSelect({name.toLower(), kindOf(typeOf(name))}));
    return select.join(QStringLiteral(", "));
}

QVariantMap TEntryColumns::fromCentral(const QSqlQuery &row, int first) const
{
    QVariantMap values;
    for (int i = 0; i < m_names.size(); ++i)
        values.insert(m_names.at(i),
                      fnLocalValue(kindOf(typeOf(m_names.at(i))), row.value(first + i)));
    return values;
}

QVariantMap TEntryColumns::pick(const QVariantMap &row) const
{
    QVariantMap values;
    for (const QString &name : m_names)
        values.insert(name, row.value(name));
    return values;
}

QString TEntryColumns::assignments() const
{
    QStringList set;
    for (const QString &name : m_names)
        set.append(QStringLiteral("%1 = :%1").arg(name));
    return set.join(QStringLiteral(", "));
}

QString TEntryColumns::digest(const QVariantMap &values) const
{
    QJsonArray travel;
    for (const QString &name : m_names)
        travel.append(travelling(typeOf(name), values.value(name)));
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(travel).toJson(QJsonDocument::Compact),
                                 QCryptographicHash::Sha256)
            .toHex());
}

bool TEntryColumns::isEmpty(const QVariantMap &values, const QString &column) const
{
    // Empty when the value travels as null (a null, an invalid value, or a date-time with no
    // central form) or when its text is empty.
    return travelling(typeOf(column), values.value(column)).isNull() ||
           values.value(column).toString().isEmpty();
}

} // namespace synchronise
