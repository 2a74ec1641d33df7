#pragma once

#include <QSqlDatabase>
#include <QString>

namespace seed {

// Draws the 49 world-map pictures (every pair of selected and hovered continent) from
// the outlines and anchors in map/ and stores them as JPEG rows of tblImage.
void addMapPictures(QSqlDatabase &db, const QString &sourceFolder);

} // namespace seed
