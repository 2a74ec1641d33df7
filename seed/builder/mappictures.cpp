#include "mappictures.h"

#include "csvreader.h"
#include "locations/worldmap.h"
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

QHash<QString, int> continentByOutline(QSqlDatabase &db, const QString &codesPath)
{
    QHash<QString, int> continentByCode;
    QSqlQuery countries(db);
    if (!countries.exec(QStringLiteral("SELECT Country_Code, Continent_ID FROM tblCountry")))
        fail(countries.lastError().text());
    while (countries.next())
        continentByCode.insert(countries.value(0).toString(), countries.value(1).toInt());

    QHash<QString, int> continents;
    for (const auto &row : readCsv(codesPath).rows)
        if (row.size() == 2 && row[0] && row[1])
            continents.insert(*row[0], continentByCode.value(*row[1]));
    return continents;
}

QByteArray jpeg(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 88))
        fail(QStringLiteral("cannot write a JPEG picture (is the Qt JPEG plugin installed?)"));
    return bytes;
}

} // namespace

void addMapPictures(QSqlDatabase &db, const QString &sourceFolder)
{
    using namespace locations;
    const QString folder = sourceFolder + QStringLiteral("/map/");
    QVector<TCountryOutline> outlines;
    try {
        outlines = fnReadOutlines(folder + QStringLiteral("countries-110m.json"));
    } catch (const std::exception &e) {
        fail(QString::fromStdString(e.what()));
    }
    const QHash<QString, int> continents =
        continentByOutline(db, folder + QStringLiteral("outline_countries.csv"));

    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO tblImage (Image_Class, Image_Number, Image_Name, "
                                  "Image_Picture) VALUES (?, ?, ?, ?)"));
    for (int selected = 0; selected <= continentCount; ++selected) {
        for (int hovered = 0; hovered <= continentCount; ++hovered) {
            insert.bindValue(0, mapImageClass);
            insert.bindValue(1, fnMapPictureNumber(selected, hovered));
            insert.bindValue(2, fnMapPictureName(selected, hovered));
            insert.bindValue(3, jpeg(fnDrawWorldMap(outlines, continents, selected, hovered)));
            if (!insert.exec())
                fail(insert.lastError().text());
        }
    }
}

} // namespace seed
