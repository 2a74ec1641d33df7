#include "textutil.h"

#include "platform/daytime.h"

#include <QDate>

namespace foundation {

QString fnMinutesText(int minutes, bool blankWhenZero)
{
    if (minutes <= 0 && blankWhenZero)
        return {};
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    QString text;
    if (hours == 1)
        text = QStringLiteral("1hr ");
    else if (hours > 1)
        text = QString::number(hours) + QStringLiteral("hrs ");
    return text + QString::number(rest) + QStringLiteral("min");
}

QString fnReplaceAll(const QString &text, const QString &find, const QString &replacement)
{
    // Going through a one-character marker keeps a replacement that contains
    // find from being matched again.
    const QChar marker(7);
    QString result = text;
    if (!find.isEmpty())
        result.replace(find, QString(marker));
    return result.replace(marker, replacement);
}

QString fnRightText(const QString &text, int n)
{
    if (n >= text.size())
        return text;
    return n > 0 ? text.right(n) : QString();
}

QString fnPadLeft(const QString &text, int width, QChar fill)
{
    if (width < text.size())
        return fnRightText(text, width);
    return text.rightJustified(width, fill);
}

qsizetype fnCharacterCount(const QString &text)
{
    qsizetype count = text.size();
    for (const QChar c : text)
        if (c.isHighSurrogate())
            --count;
    return count;
}

QString fnDiveLabel(int diveNumber, double date)
{
    QString label =
        diveNumber > 0 ? QStringLiteral("Dive %1").arg(diveNumber) : QStringLiteral("The dive");
    if (date != 0.0)
        label += QStringLiteral(" of ") + platform::daytime::toDate(date).toString(Qt::ISODate);
    return label;
}

} // namespace foundation
