#pragma once

#include <QString>
#include <QVariant>

// How the pages write dates, times, depths and places.
namespace web {

QString fnDayText(const QVariant &stamp);   // 2024-05-31, empty for none
QString fnTimeText(const QVariant &stamp);  // 09:45, empty for none
QString fnDepthText(const QVariant &depth); // 18.5 m, empty for none
// The non-empty names joined from the most to the least specific.
QString fnPlaceText(const QString &site, const QString &region, const QString &country);

} // namespace web
