#pragma once

#include <QString>
#include <QUrl>

namespace foundation {

// An address a diver typed, made openable: "www.x.org" and "x.org" both become
// "http://www.x.org", and an address that names its scheme is kept. Only http, https and
// mailto addresses open: for any other scheme ("file:", "javascript:", ...), an address
// without a host or recipient, or no address at all the result is an empty QUrl.
QUrl fnWebPageAddress(const QString &address);

// Opens the completed address in the user's browser or mail program; an address that
// does not open is left alone.
void subOpenWebPage(const QString &address);

} // namespace foundation
