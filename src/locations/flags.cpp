#include "flags.h"
#include "foundation/queries.h"

#include "placesql.h"
#include "placetree.h"
#include "platform/imagelist.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <map>

namespace locations {

namespace {

QPixmap emptyPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The flags are 4:3; a hairline keeps white flags apart from a white background.
QRectF flagArea(QSize size)
{
    return QRectF(0, 0, qRound(size.height() * 4.0 / 3.0), size.height());
}

void drawFlagEdge(QPainter &painter, const QRectF &area)
{
    painter.setPen(QColor(0, 0, 0, 70));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

QPixmap flagPicture(const QString &code, QSize size)
{
    QPixmap pixmap = emptyPicture(size);
    QSvgRenderer svg(QStringLiteral(":/flags/%1.svg").arg(code.toLower()));
    if (!svg.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = flagArea(size);
    svg.render(&painter, area);
    drawFlagEdge(painter, area);
    return pixmap;
}

// A country the diver made has no flag of its own: a plain pale one.
QPixmap ownCountryPicture(QSize size)
{
    QPixmap pixmap = emptyPicture(size);
    QPainter painter(&pixmap);
    const QRectF area = flagArea(size);
    painter.fillRect(area, QColor(0xee, 0xee, 0xee));
    drawFlagEdge(painter, area);
    return pixmap;
}

// A map pin: a place the diver made.
QPixmap localMarker(QSize size)
{
    QPixmap pixmap = emptyPicture(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    const qreal r = h * 0.3;
    const QPointF centre(size.width() / 2.0, r + 0.5);
    QPainterPath pin;
    pin.addEllipse(centre, r, r);
    QPainterPath tip;
    tip.moveTo(centre.x() - r * 0.8, centre.y() + r * 0.55);
    tip.lineTo(centre.x(), h - 0.5);
    tip.lineTo(centre.x() + r * 0.8, centre.y() + r * 0.55);
    tip.closeSubpath();
    painter.setPen(QPen(QColor(0x9a, 0x4a, 0x00), 0.8));
    painter.setBrush(QColor(0xf2, 0x8c, 0x1c));
    painter.drawPath(pin.united(tip));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, r * 0.4, r * 0.4);
    return pixmap;
}

// A globe: a place of the internet catalogue.
QPixmap globalMarker(QSize size)
{
    QPixmap pixmap = emptyPicture(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = size.height() / 2.0 - 0.5;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    painter.setPen(QPen(QColor(0x0d, 0x3f, 0x7a), 0.9));
    painter.setBrush(QColor(0x3a, 0x8d, 0xde));
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 0.7));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r * 0.45, r);
    painter.drawLine(QPointF(centre.x() - r, centre.y()), QPointF(centre.x() + r, centre.y()));
    painter.drawLine(QPointF(centre.x(), centre.y() - r), QPointF(centre.x(), centre.y() + r));
    return pixmap;
}

} // namespace

void subFillFlagPictures(platform::ImageList &imgFlags)
{
    std::map<int, QString> codeByPicture;
    QSqlQuery rows = foundation::fnLocalRows(QStringLiteral(
        "SELECT Country_FlagIndex, Country_Code FROM tblCountry WHERE Country_FlagIndex > 0"));
    while (rows.next())
        codeByPicture[rows.value(0).toInt()] = rows.value(1).toString();

    const QSize size(imgFlags.width(), imgFlags.height());
    const int last =
        std::max(globalPlacePicture, codeByPicture.empty() ? 0 : codeByPicture.rbegin()->first);
    platform::ImageList filled(size.width(), size.height());
    for (int picture = 0; picture <= last; ++picture) {
        if (picture == 0)
            filled.add(ownCountryPicture(size));
        else if (picture == localPlacePicture)
            filled.add(localMarker(size));
        else if (picture == globalPlacePicture)
            filled.add(globalMarker(size));
        else if (const auto code = codeByPicture.find(picture); code != codeByPicture.end())
            filled.add(flagPicture(code->second, size));
        else
            filled.add(emptyPicture(size));
    }
    imgFlags = filled;
}

} // namespace locations
