#pragma once

#include <QPixmap>
#include <QString>

namespace locations {

// The small author-link pictures, in link order: web page, Facebook, YouTube, Twitter,
// LinkedIn, Flickr.
QPixmap fnLinkPicture(int link);

} // namespace locations
