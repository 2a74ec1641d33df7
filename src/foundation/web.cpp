#include "web.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace foundation {

namespace {

bool startsWithScheme(const QString &address)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(address).hasMatch();
}

} // namespace

QUrl fnWebPageAddress(const QString &address)
{
    // "https://x.org" would become "http://www.https://x.org" if the www rule
    // applied to it; an address with its scheme is kept as typed.
    if (startsWithScheme(address))
        return QUrl(address);
    if (address.startsWith(QLatin1String("www.")))
        return QUrl(QStringLiteral("http://") + address);
    return QUrl(QStringLiteral("http://www.") + address);
}

void subOpenWebPage(const QString &address)
{
    QDesktopServices::openUrl(fnWebPageAddress(address));
}

} // namespace foundation
