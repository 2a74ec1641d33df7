#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace locations {

// Pictures larger than this on either side are refused before they are decoded.
inline constexpr int maxPictureSide = 10000;

// A map or photo of a dive site, ready to store, or the reason it was refused.
struct TSitePicture
{
    QImage bitmap;
    QByteArray stored; // PNG
    QString error;
};

// Loads a JPEG or PNG file and resamples it to `width` pixels wide, keeping its shape
// (height rounded to the nearest pixel). A file that is not such a picture, or is
// larger than maxPictureSide, gives an error for the diver and no picture.
TSitePicture fnLoadSitePicture(const QString &path, int width);

// The picture stored in a row, or a null image.
QImage fnStoredPicture(const QByteArray &stored);

} // namespace locations
