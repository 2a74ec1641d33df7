#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace locations {

// A stored picture is never taller than this, however thin the picture: a picture 1 pixel
// wide and 10,000 high, made as wide as the photo control, would otherwise need a bitmap
// millions of pixels high.
inline constexpr int maxStoredHeight = 4096;

// A map or photo of a dive site, ready to store, or the reason it was refused.
struct TSitePicture
{
    QImage bitmap;
    QByteArray stored; // PNG; never empty without an error
    QString error;
};

// Loads a JPEG or PNG file of any size and makes it `width` pixels wide, keeping its shape
// (height rounded to the nearest pixel; at most maxStoredHeight high, and narrower then).
// A large picture is scaled down while it is decoded, so memory never holds it whole. A
// file that is not such a picture, or cannot be decoded, gives an error for the diver and
// no picture.
TSitePicture fnLoadSitePicture(const QString &path, int width);

// The picture stored in a row, or a null image.
QImage fnStoredPicture(const QByteArray &stored);

} // namespace locations
