#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace locations {

// A tool-bar picture of the locations browser, by its file name without ".svg".
QIcon fnLocationsIcon(const QString &name);

// The small author-link pictures, in link order: web page, Facebook, YouTube, Twitter,
// LinkedIn, Flickr.
QPixmap fnLinkPicture(int link);

} // namespace locations
