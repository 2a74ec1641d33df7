#include "textutil.h"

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

} // namespace foundation
