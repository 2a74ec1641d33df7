#include "mappictures.h"

#include "locations/mapprojection.h"
#include "locations/worldmap.h"
#include "locations/worldmapdrawing.h"
#include "locations/worldoutline.h"

#include <QBuffer>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace seed {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray jpeg(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 95))
        fail(QStringLiteral("cannot write a JPEG picture (is the Qt JPEG plugin installed?)"));
    return bytes;
}

locations::TWorldMapDrawing drawing(const QString &folder)
{
    using namespace locations;
    try {
        return TWorldMapDrawing(
            fnReadOutlines(folder + QStringLiteral("countries-110m.json")),
            TMapProjection::fromFile(folder + QStringLiteral("map_anchors.csv")));
    } catch (const std::exception &e) {
        fail(QString::fromStdString(e.what()));
    }
}

} // namespace

void addMapPictures(QSqlDatabase &db, const QString &sourceFolder)
{
    using namespace locations;
    const TWorldMapDrawing map = drawing(sourceFolder + QStringLiteral("/map/"));
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO tblImage (Image_Class, Image_Number, Image_Name, "
                                  "Image_Picture) VALUES (?, ?, ?, ?)"));
    for (int selected = 0; selected <= continentCount; ++selected) {
        for (int hovered = 0; hovered <= continentCount; ++hovered) {
            insert.bindValue(0, mapImageClass);
            insert.bindValue(1, fnMapPictureNumber(selected, hovered));
            insert.bindValue(2, fnMapPictureName(selected, hovered));
            insert.bindValue(3, jpeg(map.picture(selected, hovered)));
            if (!insert.exec())
                fail(insert.lastError().text());
        }
    }
}

} // namespace seed
