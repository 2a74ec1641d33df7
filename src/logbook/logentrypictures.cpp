#include "logentrypictures.h"

#include "conditionpictures.h"
#include "foundation/datamodule.h"
#include "gearfigure.h"
#include "starrating.h"

#include <QPainter>

namespace logbook {

namespace {

platform::ImageList listOf(const platform::ImageList &shape, const QList<QPixmap> &pictures)
{
    platform::ImageList list(shape.width(), shape.height());
    for (const QPixmap &picture : pictures)
        list.add(picture);
    return list;
}

QPixmap blankPicture(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

void subFillLogbookPictures(foundation::TfrmData &frmData)
{
    QList<QPixmap> faces;
    for (int n = 0; n < faceCount; ++n)
        faces.append(fnFacePicture(n));
    frmData.imgFaces = listOf(frmData.imgFaces, faces);

    const int star = frmData.imgStars.width();
    frmData.imgStars =
        listOf(frmData.imgStars, {fnStarPicture(false, star), fnStarPicture(true, star)});

    QList<QPixmap> strips;
    for (int stars = 0; stars <= maxRating; ++stars)
        strips.append(fnStarStrip(stars, false));
    for (int stars = 1; stars <= maxRating; ++stars)
        strips.append(fnStarStrip(stars, true));
    frmData.imgSmallStars = listOf(frmData.imgSmallStars, strips);

    frmData.imgHangMen = listOf(frmData.imgHangMen, fnGearFigures());
}

QPixmap fnTrendScalePicture()
{
    QPixmap picture = blankPicture(trendScaleWidth, trendScaleHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal quarter = trendScaleHeight * 0.25;
    const qreal middle = trendScaleHeight * 0.5;
    const qreal lowQuarter = trendScaleHeight * 0.75;
    QLinearGradient band(0, quarter, 0, lowQuarter);
    band.setColorAt(0.0, QColor(0xe5, 0x39, 0x35));
    band.setColorAt(0.5, QColor(0xff, 0xc1, 0x07));
    band.setColorAt(1.0, QColor(0x43, 0xa0, 0x47));
    painter.setPen(QPen(QColor(0x75, 0x75, 0x75), 1));
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(2.5, quarter - 6.5, 9, lowQuarter - quarter + 13), 4, 4);

    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const struct
    {
        qreal y;
        const char *text;
    } marks[] = {{quarter, "Worse"}, {middle, "Avg."}, {lowQuarter, "Better"}};
    for (const auto &mark : marks) {
        painter.setPen(QPen(QColor(0x42, 0x42, 0x42), 1));
        painter.drawLine(QPointF(12, mark.y), QPointF(15, mark.y));
        painter.drawText(QRectF(16, mark.y - 6, trendScaleWidth - 16, 12),
                         Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(mark.text));
    }
    return picture;
}

QPixmap fnTrendLinePicture()
{
    QPixmap picture = blankPicture(16, 7);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x3b, 0x5a));
    // A pointer whose tip marks the level at the picture's middle row.
    painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(7, 3.5), QPointF(0, 7)}));
    painter.drawRect(QRectF(5, 2.5, 11, 2));
    return picture;
}

QPixmap fnPlannerDiagram()
{
    QPixmap picture = blankPicture(96, 48);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x90, 0xa4, 0xae), 1, Qt::DashLine));
    painter.drawLine(QPointF(2, 6), QPointF(94, 6));
    painter.setPen(QPen(QColor(0x1e, 0x88, 0xe5), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(
        QPolygonF({QPointF(4, 6), QPointF(10, 40), QPointF(30, 40), QPointF(36, 6)}));
    painter.drawPolyline(
        QPolygonF({QPointF(60, 6), QPointF(66, 32), QPointF(86, 32), QPointF(92, 6)}));
    painter.setPen(QPen(QColor(0x42, 0x42, 0x42), 1));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.drawText(QRectF(36, 8, 24, 12), Qt::AlignCenter, QStringLiteral("SI"));
    return picture;
}

} // namespace logbook
