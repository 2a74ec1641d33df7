#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace foundation {
class TfrmData;
}

namespace logbook {

// Reads a column of the dive whose pictures are asked for.
using DiveField = std::function<QVariant(const QString &column)>;

// The pictures of a dive's page, by name: the stars "imgStar_1" to "imgStar_5" from
// its rating, the faces "imgWeather", "imgVisibility", "imgCurrent" and
// "imgTemperature" from its conditions, the gear figure "imgHangman" and the trend
// line "imgTrendLine". A null image for any other name.
QImage fnDivePagePicture(const foundation::TfrmData &data, const QString &name,
                         const DiveField &field);

// A column of a dive's page: what the dive holds; for "Trend_Line_Level" how far the
// trend line stands below the top of the air-consumption scale, in the editor's pixels;
// for "Planner_Figures", "Planner_Warning" and "Air_Consumption_Text" its figures as text.
QVariant fnDivePageValue(const QString &column, const DiveField &field);

// The columns those pictures are drawn from.
const QStringList &fnDivePictureColumns();

} // namespace logbook
