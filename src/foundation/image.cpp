#include "image.h"

#include <QImageReader>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace foundation {

namespace {

// a × b ÷ c with a 64-bit product, rounded half away from zero.
std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    const std::int64_t product = a * b;
    const std::int64_t magnitude = (std::abs(product) + std::abs(c) / 2) / std::abs(c);
    return (product < 0) != (c < 0) ? -magnitude : magnitude;
}

} // namespace

bool fnLoadJpeg(QImage &bitmap, const QString &folder, const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    QImage loaded;
    if (!loaded.load(folder + fileName, "JPEG"))
        return false;
    bitmap = loaded;
    return true;
}

void subResampleBitmap(const QImage &source, QImage &destination)
{
    const QImage s = source.convertToFormat(QImage::Format_RGB888);
    destination.convertTo(QImage::Format_RGB888);
    if (s.size() == destination.size()) {
        destination = s;
        return;
    }
    if (s.isNull() || destination.isNull())
        return;

    // Positions in 16.16 fixed point: whole source pixel above, fraction below.
    const std::int64_t horizontalStep = mulDiv(s.width() - 1, 65536, destination.width());
    const std::int64_t verticalStep = mulDiv(s.height() - 1, 65536, destination.height());
    std::int64_t v = 0;
    for (int y = 0; y < destination.height(); ++y, v += verticalStep) {
        const int sy = int(v >> 16);
        const uchar *r1 = s.constScanLine(sy);
        const uchar *r2 = s.constScanLine(sy < s.height() - 1 ? sy + 1 : sy);
        const std::int64_t fy = v & 0xFFFF;
        const std::int64_t top = 65536 - fy;
        const std::int64_t bottom = fy + 1;
        uchar *out = destination.scanLine(y);
        std::int64_t u = 0;
        for (int x = 0; x < destination.width(); ++x, u += horizontalStep) {
            const int sx = int(u >> 16);
            // The last column has no right neighbour; it stands in for its own.
            const int nx = qMin(sx + 1, s.width() - 1);
            const std::int64_t fx = u & 0xFFFF;
            const std::int64_t e = mulDiv(fx, top, 65536);
            const std::int64_t f = mulDiv(fx, bottom, 65536);
            for (int c = 0; c < 3; ++c) {
                const std::int64_t value = (top - e) * r1[sx * 3 + c] + e * r1[nx * 3 + c] +
                                           (bottom - f) * r2[sx * 3 + c] + f * r2[nx * 3 + c];
                out[x * 3 + c] = uchar(value >> 16);
            }
        }
    }
}

QSize fnFittedSize(QSize source, int width, int maxHeight)
{
    const double height = double(width) * source.height() / source.width();
    if (height <= maxHeight)
        return {std::max(1, width), std::max(1, int(std::lround(height)))};
    return {std::max(1, int(std::lround(double(maxHeight) * source.width() / source.height()))),
            std::max(1, maxHeight)};
}

QImage fnReadScaledDown(QImageReader &reader, QSize size)
{
    reader.setAllocationLimit(decodingLimitMb);
    const QSize source = reader.size();
    if (source.width() > size.width() || source.height() > size.height())
        reader.setScaledSize(size);
    return reader.read();
}

} // namespace foundation
