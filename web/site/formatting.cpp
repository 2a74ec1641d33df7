/*
 * Turns stored values into page text: days, times of day, depths in metres, and places joined with
 * commas.
 */
#include "formatting.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace web {

QString fnDayText(const QVariant &stamp)
{
    return stamp.isNull() ? QString() : stamp.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QString fnTimeText(const QVariant &stamp)
{
    return stamp.isNull() ? QString() : stamp.toDateTime().toString(QStringLiteral("HH:mm"));
}

QString fnDepthText(const QVariant &depth)
{
    if (depth.isNull())
        return {};
    // The C locale keeps the point, and 'g' with six digits drops trailing zeros: 18.50 shows as
    // 18.5 m.
    return QLocale::c().toString(depth.toDouble(), 'g', 6) + QStringLiteral(" m");
}

QString fnPlaceText(const QString &site, const QString &region, const QString &country)
{
    QStringList names;
    for (const QString &name : {site, region, country})
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    return names.join(QStringLiteral(", "));
}

} // namespace web
