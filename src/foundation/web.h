#pragma once

#include <QString>
#include <QUrl>

namespace foundation {

// A typed web address made openable: "www.x.org" and "x.org" both become
// "http://www.x.org". An address that already names its scheme is kept.
QUrl fnWebPageAddress(const QString &address);

// Opens the completed address in the user's browser.
void subOpenWebPage(const QString &address);

} // namespace foundation
