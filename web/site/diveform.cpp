/*
 * Checks and converts one dive between three shapes: the browser's form fields, the stored record,
 * and the value list the store's functions take. Both factories walk fnDiveFields to fill the same
 * text map: fromFields cleans typed text, and fromRecord renders stored values. problems and
 * storeValues walk the same list again, so every list they produce follows its order. ruleOf sorts
 * each field as a count, depth, date, time or free text, and a text field's limit is its tblLog
 * column width. storeValues parses numbers without checking them again, so it relies on problems
 * having passed.
 */
#include "diveform.h"

#include "foundation/schema.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QVariant>

#include <cmath>
#include <optional>

namespace web {

namespace {

enum class Kind { Count, Depth, Date, Time, Text };

struct Rule
{
    Kind kind;
    double maximum = 0; // for Count and Depth
};

Rule ruleOf(const QString &field)
{
    // Fields missing from this map, such as the place names, buddy and observations, count as
    // Text.
    static const QMap<QString, Rule> rules = {
        {QStringLiteral("Log_Dive_Number"), {Kind::Count, 999999}},
        {QStringLiteral("Log_Date"), {Kind::Date}},
        {QStringLiteral("Log_Dive_Time_In"), {Kind::Time}},
        {QStringLiteral("Log_Bottom_Time"), {Kind::Count, 999}},
        {QStringLiteral("Log_Depth"), {Kind::Depth, 999.99}},
        {QStringLiteral("Log_Pressure_Start"), {Kind::Count, 999}},
        {QStringLiteral("Log_Pressure_End"), {Kind::Count, 999}},
    };
    return rules.value(field, Rule{Kind::Text});
}

QDate dateOf(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QTime timeOf(const QString &text)
{
    QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    // HH:mm is tried first and HH:mm:ss is the fallback, so both 09:45 and 09:45:30 are times.
    return time.isValid() ? time : QTime::fromString(text, QStringLiteral("HH:mm:ss"));
}

// A number typed with a decimal point or comma.
std::optional<double> numberOf(const QString &text)
{
    QString plain = text;
    // A comma becomes a point, so 18,5 reads as 18.5; the isfinite check refuses infinities and
    // NaN.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString problemOf(const DiveField &field, const QString &text)
{
    const QString label = QString::fromLatin1(field.label);
    const Rule rule = ruleOf(QLatin1String(field.name));
    if (text.isEmpty())
        return rule.kind == Kind::Date ? QStringLiteral("Please enter dive date.") : QString();
    switch (rule.kind) {
    case Kind::Date:
        return dateOf(text).isValid()
                   ? QString()
                   : QStringLiteral("The dive date must be a date such as 2024-05-31.");
    case Kind::Time:
        return timeOf(text).isValid()
                   ? QString()
                   : QStringLiteral("%1 must be a time of day such as 09:45.").arg(label);
    case Kind::Count: {
        bool ok = false;
        const int value = text.toInt(&ok);
        // toInt rejects decimals, so a bottom time of 12.5 is a problem; the double maximum
        // compares directly with the int.
        return ok && value >= 0 && value <= rule.maximum
                   ? QString()
                   : QStringLiteral("%1 must be a whole number from 0 to %2.")
                         .arg(label, QString::number(rule.maximum));
    }
    case Kind::Depth: {
        const std::optional<double> value = numberOf(text);
        return value && *value >= 0 && *value <= rule.maximum
                   ? QString()
                   : QStringLiteral("%1 must be a number from 0 to %2.")
                         .arg(label, QString::number(rule.maximum));
    }
    case Kind::Text: {
        const int width = fnDiveTextWidth(QLatin1String(field.name));
        // A field with no tblLog column gets width 0, so any non-empty text in it is refused.
        return text.size() <= width ? QString()
                                    : QStringLiteral("%1 may have at most %2 characters.")
                                          .arg(label, QString::number(width));
    }
    }
    // Reached only if a Kind value falls outside the listed cases.
    return {};
}

QString stampText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

int fnDiveTextWidth(const QString &field)
{
    const foundation::schema::Column *column =
        foundation::schema::table(QStringLiteral("tblLog")).column(field);
    return column ? column->width : 0;
}

std::optional<qint64> fnShownRevision(const QString &text)
{
    // Digits only: toLongLong alone would also take signs and spaces.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 revision = text.toLongLong(&ok);
    // An empty text passes the digit loop, but toLongLong fails on it. The value 0 and values
    // beyond qint64 are refused too, so a revision is always 1 or more.
    return ok && revision > 0 ? std::optional<qint64>(revision) : std::nullopt;
}

qint64 fnStoredRevision(const QSqlRecord &dive)
{
    // A missing or null column reads as 0, a value fnShownRevision never yields.
    return dive.value(QStringLiteral("log_revision")).toLongLong();
}

const QList<DiveField> &fnDiveFields()
{
    static const QList<DiveField> fields = {
        {"Log_Dive_Number", "Dive number"},
        {"Log_Date", "Date"},
        {"Log_Dive_Time_In", "Time in"},
        {"Log_Bottom_Time", "Bottom time (min)"},
        {"Log_Depth", "Depth (metres)"},
        {"Log_Pressure_Start", "Air start (bar)"},
        {"Log_Pressure_End", "Air end (bar)"},
        {"Log_Country", "Country"},
        {"Log_Region", "Region"},
        {"Log_Location", "Dive site"},
        {"Log_Buddy", "Buddy"},
        {"Log_Leader", "Leader"},
        {"Log_Dive_Centre", "Dive centre"},
        {"Log_Observations", "Observations"},
    };
    return fields;
}

DiveForm DiveForm::fromFields(const QMap<QString, QString> &fields)
{
    DiveForm form;
    for (const DiveField &field : fnDiveFields()) {
        const QString name = QLatin1String(field.name);
        QString text = fields.value(name);
        // Browsers send line breaks as CR LF; the column keeps what the desktop keeps.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Observations keep their blank edges and lines, and every other field is trimmed. A field
        // absent from the request becomes an empty string.
        form.m_values.insert(name,
                             name == QLatin1String("Log_Observations") ? text : text.trimmed());
    }
    form.m_shownRevision = fnShownRevision(fields.value(revisionField));
    return form;
}

DiveForm DiveForm::fromRecord(const QSqlRecord &record)
{
    // Cuts zeros after the point, and the point too when nothing follows it: 18.50 becomes 18.5,
    // and 20.00 becomes 20.
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    DiveForm form;
    for (const DiveField &field : fnDiveFields()) {
        const QString name = QLatin1String(field.name);
        // The record's column names are the field names in lower case.
        const QVariant value = record.value(name.toLower());
        QString text;
        if (value.isNull())
            text.clear();
        else if (ruleOf(name).kind == Kind::Date)
            text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
        else if (ruleOf(name).kind == Kind::Time)
            text = value.toDateTime().toString(QStringLiteral("HH:mm"));
        else if (ruleOf(name).kind == Kind::Depth)
            text = QString::number(value.toDouble(), 'f', 2).remove(trailingZeros);
        else
            text = value.toString();
        form.m_values.insert(name, text);
    }
    form.m_shownRevision = fnStoredRevision(record);
    return form;
}

QStringList DiveForm::problems() const
{
    QStringList found;
    for (const DiveField &field : fnDiveFields()) {
        const QString problem = problemOf(field, value(QLatin1String(field.name)));
        if (!problem.isEmpty())
            found.append(problem);
    }
    return found;
}

QVariantList DiveForm::storeValues() const
{
    // A time of day goes up on day 0, as the desktop keeps it.
    static const QDate dayZero(1899, 12, 30);
    QVariantList values;
    for (const DiveField &field : fnDiveFields()) {
        const QString text = value(QLatin1String(field.name));
        if (text.isEmpty()) {
            // A null that still carries the string type.
            values.append(QVariant(QMetaType::fromType<QString>()));
            continue;
        }
        switch (ruleOf(QLatin1String(field.name)).kind) {
        case Kind::Date:
            // A date goes up as text at midnight: 2024-05-31 becomes 2024-05-31 00:00:00.
            values.append(stampText(QDateTime(dateOf(text), QTime(0, 0))));
            break;
        case Kind::Time:
            // 09:45 becomes 1899-12-30 09:45:00.
            values.append(stampText(QDateTime(dayZero, timeOf(text))));
            break;
        case Kind::Depth:
            // Dereferencing relies on problems() having accepted the depth; 18,5 goes up as 18.50.
            values.append(QString::number(*numberOf(text), 'f', 2));
            break;
        default:
            // Counts and texts go up as typed.
            values.append(text);
        }
    }
    return values;
}

} // namespace web
