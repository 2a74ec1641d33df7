#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace shell {

// One of our SVG pictures drawn at the given size and the screen's pixel density.
QPixmap fnSvgPicture(const QString &resource, QSize size);

// The two faces of a picture button: at rest the picture a little muted and smaller,
// under the mouse in full colour on a light tile.
QPixmap fnColdPicture(const QString &resource, QSize size);
QPixmap fnHotPicture(const QString &resource, QSize size);

} // namespace shell
