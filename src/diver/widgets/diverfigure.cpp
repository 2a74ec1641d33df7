/*
 * Draws the diver picture for the qualification card. It starts from the logbook's gear figure in
 * a full wet suit with booties and paints over that pixmap: two hair locks when the diver is
 * female, then, in every case, a mask on the forehead. The lock outline is written once for the
 * left side and mirrored across the figure width to make the right one.
 */
#include "diverfigure.h"

#include "logbook/gearfigure.h"
#include "logbook/hangman.h"

#include <QPainter>
#include <QPainterPath>

namespace diver {

namespace {

const QColor outline(0x26, 0x32, 0x38);
const QColor hair(0x6d, 0x4c, 0x41);
const QColor maskFrame(0x1e, 0x88, 0xe5);
const QColor maskGlass(0xbb, 0xde, 0xfb);
constexpr int fullWetSuit = 2;

// A lock of long hair from the crown down beside the head to the shoulder.
QPainterPath lock(bool right)
{
    QPainterPath path(QPointF(44, 6.5));
    path.cubicTo(QPointF(36, 8), QPointF(37, 22), QPointF(36, 30));
    path.lineTo(QPointF(41.5, 30));
    path.cubicTo(QPointF(40.5, 24), QPointF(40, 14), QPointF(47, 7.5));
    path.closeSubpath();
    if (!right)
        return path;
    QTransform mirror;
    // Translating and then scaling x by -1 maps each x to figureSize minus x, so the crown point
    // at x 44 lands at figureSize - 44.
    mirror.translate(logbook::figureSize, 0);
    mirror.scale(-1, 1);
    return mirror.map(path);
}

} // namespace

QPixmap fnDiverFigure(bool female)
{
    logbook::TGear gear;
    gear.suit = fullWetSuit;
    gear.booties = true;
    QPixmap picture = logbook::fnGearFigure(gear);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The locks are painted before the mask, so the mask frame lies over the hair.
    if (female) {
        painter.setPen(QPen(outline, 1.2));
        painter.setBrush(hair);
        painter.drawPath(lock(false));
        painter.drawPath(lock(true));
    }
    // The mask pushed up on the forehead.
    painter.setPen(QPen(maskFrame, 1.6));
    painter.setBrush(maskGlass);
    painter.drawRoundedRect(QRectF(42.5, 7.5, 15, 5), 2, 2);
    return picture;
}

} // namespace diver
