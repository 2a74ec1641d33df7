#include "sitepicture.h"

#include "foundation/image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>

namespace locations {

TSitePicture fnLoadSitePicture(const QString &path, int width)
{
    TSitePicture result;
    const QString name = QFileInfo(path).fileName();
    QImageReader reader(path);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png") {
        result.error = QStringLiteral("The file %1 is not a JPEG or PNG picture.").arg(name);
        return result;
    }
    const QSize size = reader.size();
    if (size.width() > maxPictureSide || size.height() > maxPictureSide) {
        result.error = QStringLiteral("The picture %1 is too large (%2 x %3 pixels). Please "
                                      "choose a picture of at most %4 x %4 pixels.")
                           .arg(name)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(maxPictureSide);
        return result;
    }
    const QImage source = reader.read();
    if (source.isNull() || source.width() <= 0 || width <= 0) {
        result.error = QStringLiteral("The picture %1 could not be read.").arg(name);
        return result;
    }
    const int height =
        std::max(1, int(std::lround(double(width) * source.height() / source.width())));
    QImage bitmap(width, height, QImage::Format_RGB888);
    foundation::subResampleBitmap(source.convertToFormat(QImage::Format_RGB888), bitmap);
    QBuffer buffer(&result.stored);
    buffer.open(QIODevice::WriteOnly);
    bitmap.save(&buffer, "PNG");
    result.bitmap = bitmap;
    return result;
}

QImage fnStoredPicture(const QByteArray &stored)
{
    return stored.isEmpty() ? QImage() : QImage::fromData(stored);
}

} // namespace locations
