#include "divepictures.h"

#include "engine/divefigures.h"
#include "engine/recordrules.h"
#include "foundation/datamodule.h"
#include "hangman.h"
#include "trendline.h"

#include <QHash>
#include <QPainter>

namespace logbook {

namespace {

constexpr int starCount = 5;

QImage starPicture(const foundation::TfrmData &data, int star, const QVariant &rating)
{
    const int stars = rating.toInt();
    const bool filled = stars >= 0 && stars <= starCount && star <= stars;
    return data.imgStars.pixmap(filled ? 1 : 0).toImage();
}

// The line across the page's air-consumption arrow at the dive's level, which is the
// line's middle row.
QImage trendLinePicture()
{
    QImage line(60, 20, QImage::Format_ARGB32_Premultiplied);
    line.fill(Qt::transparent);
    QPainter painter(&line);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x3b, 0x5a));
    painter.drawRoundedRect(QRectF(0, 7, 60, 6), 3, 3);
    return line;
}

} // namespace

QImage fnDivePagePicture(const foundation::TfrmData &data, const QString &name,
                         const DiveField &field)
{
    static const QString starPrefix = QStringLiteral("imgStar_");
    if (name.startsWith(starPrefix))
        return starPicture(data, name.mid(starPrefix.size()).toInt(),
                           field(QStringLiteral("Log_Rating")));
    for (const char *condition : {"Weather", "Visibility", "Current", "Temperature"})
        if (name == QStringLiteral("img") + QLatin1String(condition))
            return engine::subShowFace(
                       data.imgFaces,
                       field(QStringLiteral("Log_") + QLatin1String(condition)).toInt())
                .toImage();
    if (name == QLatin1String("imgHangman"))
        return data.imgHangMen
            .pixmap(fnHangmanIndex(field(QStringLiteral("Log_Suit")).toInt(),
                                   field(QStringLiteral("Log_Hood")).toBool(),
                                   field(QStringLiteral("Log_Gloves")).toBool(),
                                   field(QStringLiteral("Log_Booties")).toBool()))
            .toImage();
    if (name == QLatin1String("imgTrendLine")) {
        static const QImage line = trendLinePicture();
        return line;
    }
    return {};
}

QVariant fnDivePageValue(const QString &column, const DiveField &field)
{
    using Text = QString (*)(const engine::DiveFigures &);
    static const QHash<QString, Text> figureTexts{
        {QStringLiteral("Planner_Figures"), engine::fnPlannerFiguresText},
        {QStringLiteral("Planner_Warning"), engine::fnPlannerWarningText},
        {QStringLiteral("Air_Consumption_Text"), engine::fnAirComparisonText}};
    if (const Text text = figureTexts.value(column))
        return text(engine::fnDiveFigures(field));
    if (column != QLatin1String("Trend_Line_Level"))
        return field(column);
    const QVariant top = field(QStringLiteral("Log_Air_Consumption_Top"));
    return top.isNull() ? QVariant() : QVariant(top.toInt() - trendScaleTop);
}

const QStringList &fnDivePictureColumns()
{
    static const QStringList columns{
        QStringLiteral("Log_Rating"),      QStringLiteral("Log_Weather"),
        QStringLiteral("Log_Visibility"),  QStringLiteral("Log_Current"),
        QStringLiteral("Log_Temperature"), QStringLiteral("Log_Suit"),
        QStringLiteral("Log_Hood"),        QStringLiteral("Log_Gloves"),
        QStringLiteral("Log_Booties")};
    return columns;
}

} // namespace logbook
