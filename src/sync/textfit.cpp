#include "textfit.h"

#include "foundation/schema.h"
#include "foundation/textutil.h"
#include "platform/dberror.h"

#include <QRegularExpression>

namespace synchronise {

std::optional<TTooLong> fnTooLong(const QString &table, const QVariantMap &values)
{
    using foundation::schema::Type;
    for (const foundation::schema::Column &column : foundation::schema::table(table).columns) {
        if (column.width <= 0 || (column.type != Type::Text && column.type != Type::Memo))
            continue;
        auto found = values.constFind(column.name);
        if (found == values.cend())
            found = values.constFind(column.name.toLower());
        if (found == values.cend())
            continue;
        const QString text = found->toString();
        // A text no longer in UTF-16 units is no longer in characters either.
        if (text.size() > column.width && foundation::fnCharacterCount(text) > column.width)
            return TTooLong{column.name, column.width};
    }
    return std::nullopt;
}

QString fnNotSentText(const QString &entry, const TTooLong &text)
{
    // "Log_Dive_Centre" is the "Dive Centre" of a dive.
    QString field = text.column.section(QLatin1Char('_'), 1);
    field.replace(QLatin1Char('_'), QLatin1Char(' '));
    return QStringLiteral("%1 was not sent: its %2 is longer than %3 characters. Please shorten "
                          "it and synchronise again.")
        .arg(entry, field)
        .arg(text.width);
}

std::optional<QString> fnRefusedText(const QString &entry, const platform::DbError &error)
{
    // The driver gives the server's words after "ERROR:" and ends with the SQLSTATE in
    // brackets.
    static const QRegularExpression refusedValues(QStringLiteral("\\(2[23][0-9A-Z]{3}\\)"));
    static const QRegularExpression words(QStringLiteral("ERROR:\\s+([^\\n]*)"));
    if (!refusedValues.match(error.message()).hasMatch())
        return std::nullopt;
    return QStringLiteral("%1 was not sent: the internet logbook refused it (%2)")
        .arg(entry, words.match(error.message()).captured(1).trimmed());
}

} // namespace synchronise
