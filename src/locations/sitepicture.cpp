#include "sitepicture.h"

#include "foundation/image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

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
    const QSize source = reader.size();
    QImage decoded;
    QSize fitted;
    if (!source.isEmpty() && width > 0) {
        fitted = foundation::fnFittedSize(source, width, maxStoredHeight);
        decoded = foundation::fnReadScaledDown(reader, fitted);
    }
    if (decoded.isNull()) {
        result.error = QStringLiteral("The picture %1 could not be read.").arg(name);
        return result;
    }
    QImage bitmap(fitted, QImage::Format_RGB888);
    foundation::subResampleBitmap(decoded, bitmap);
    QBuffer buffer(&result.stored);
    buffer.open(QIODevice::WriteOnly);
    if (bitmap.isNull() || !bitmap.save(&buffer, "PNG")) {
        result.stored.clear();
        result.error = QStringLiteral("The picture %1 could not be stored.").arg(name);
        return result;
    }
    result.bitmap = bitmap;
    return result;
}

QImage fnStoredPicture(const QByteArray &stored)
{
    return stored.isEmpty() ? QImage() : QImage::fromData(stored);
}

} // namespace locations
