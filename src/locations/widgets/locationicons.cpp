/*
 * Draws a 16 by 16 pixmap for an author link: a rounded square in the link's colour with white
 * bold letters centred on it.
 */
#include "locationicons.h"

#include <QPainter>
#include <array>

namespace locations {

QPixmap fnLinkPicture(int link)
{
    struct Look
    {
        QColor colour;
        const char *letters;
    };
    static const std::array<Look, 6> looks{{{QColor(0x3b, 0x7d, 0xc4), "www"},
                                            {QColor(0x3b, 0x59, 0x98), "f"},
                                            {QColor(0xd9, 0x25, 0x1d), "\u25b6"},
                                            {QColor(0x1d, 0xa1, 0xf2), "t"},
                                            {QColor(0x0a, 0x66, 0xc2), "in"},
                                            {QColor(0xff, 0x00, 0x84), "\u2022\u2022"}}};
    // Indices outside 0 to 5 are clamped, so -1 draws the first look and 9 draws the last.
    const Look &look = looks.at(std::size_t(std::clamp(link, 0, 5)));
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    // Texts longer than two characters get a 6 pixel font so they fit the 16 pixel square. "www"
    // has three characters; the other texts have one or two and use 10 pixels.
    font.setPixelSize(QString::fromUtf8(look.letters).size() > 2 ? 6 : 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(look.letters));
    return picture;
}

} // namespace locations
