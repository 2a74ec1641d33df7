#pragma once

#include <QImage>
#include <QString>

namespace foundation {

// Loads the JPEG file folder + fileName (folder ends in a separator) into bitmap.
// False, with bitmap left as it was, for an empty name or a file that does not load.
bool fnLoadJpeg(QImage &bitmap, const QString &folder, const QString &fileName);

// Stretches source into destination, keeping destination's size, by bilinear
// interpolation in 16.16 fixed point. Both become 24-bit RGB; a destination of
// the source's size becomes a copy of it.
void subResampleBitmap(const QImage &source, QImage &destination);

} // namespace foundation
