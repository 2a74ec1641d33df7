#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

namespace foundation {

// Loads the JPEG file folder + fileName (folder ends in a separator) into bitmap.
// False, with bitmap left as it was, for an empty name or a file that does not load.
bool fnLoadJpeg(QImage &bitmap, const QString &folder, const QString &fileName);

// Stretches source into destination, keeping destination's size, by bilinear
// interpolation in 16.16 fixed point. Both become 24-bit RGB; a destination of
// the source's size becomes a copy of it.
void subResampleBitmap(const QImage &source, QImage &destination);

// The size of a picture of `source` size made `width` wide with its shape kept (height
// rounded to the nearest pixel); when that is taller than `maxHeight`, `maxHeight` high
// and as narrow as the shape asks instead. Never under 1 x 1.
QSize fnFittedSize(QSize source, int width, int maxHeight);

// Reads the reader's picture, scaled down to `size` while it is decoded when it is larger,
// so that however many pixels the file holds, memory holds about `size` of them (a JPEG
// decodes at one eighth of its sides at the least). Null when the picture cannot be read,
// or would need more than decodingLimitMb megabytes even so.
inline constexpr int decodingLimitMb = 128;
QImage fnReadScaledDown(QImageReader &reader, QSize size);

} // namespace foundation
