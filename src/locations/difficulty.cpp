#include "difficulty.h"

#include "platform/imagelist.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace locations {

namespace {

QPainterPath starPath(QPointF centre, qreal outer)
{
    QPainterPath star;
    constexpr double pi = 3.14159265358979323846;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? outer : inner;
        const double angle = -pi / 2 + i * pi / 5;
        const QPointF p(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    return star;
}

QPixmap levelPicture(int lit, int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < maxLevel; ++k) {
        const QPointF centre(k * levelStarWidth + levelStarWidth / 2.0, height / 2.0 + 0.5);
        const bool on = k < lit;
        painter.setPen(QPen(on ? QColor(0x1d, 0x5f, 0xa8) : QColor(0x9a, 0xa5, 0xb1), 1.0));
        painter.setBrush(on ? QColor(0x3f, 0x8f, 0xe0) : QColor(0xe6, 0xea, 0xee));
        painter.drawPath(starPath(centre, height / 2.0 - 1));
    }
    return picture;
}

} // namespace

QString fnLevelWord(int level)
{
    switch (level) {
    case 0:
        return QStringLiteral("Not set");
    case 1:
        return QStringLiteral("Easy");
    case 2:
        return QStringLiteral("Moderate");
    case 3:
        return QStringLiteral("Advanced");
    default:
        return {};
    }
}

int fnHoverLevel(int x)
{
    return std::clamp(x / levelStarWidth + 1, 1, maxLevel);
}

int fnLevelPicture(int level)
{
    return std::clamp(level, 0, maxLevel);
}

void subFillLevelPictures(platform::ImageList &imgLevel)
{
    platform::ImageList filled(imgLevel.width(), imgLevel.height());
    for (int lit = 0; lit <= maxLevel; ++lit)
        filled.add(levelPicture(lit, imgLevel.width(), imgLevel.height()));
    imgLevel = filled;
}

} // namespace locations
