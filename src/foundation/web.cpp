#include "web.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace foundation {

namespace {

// "name:" at the start, unless what follows is a port ("reef.org:8080/x").
bool namesScheme(const QString &address)
{
    static const QRegularExpression scheme(
        QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d+(?:[/?#]|$))"));
    return scheme.match(address).hasMatch();
}

QUrl completed(const QString &address)
{
    if (namesScheme(address))
        return QUrl(address);
    if (address.startsWith(QLatin1String("www.")))
        return QUrl(QStringLiteral("http://") + address);
    return QUrl(QStringLiteral("http://www.") + address);
}

} // namespace

QUrl fnWebPageAddress(const QString &address)
{
    const QString typed = address.trimmed();
    if (typed.isEmpty())
        return {};
    const QUrl url = completed(typed);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const bool mail = scheme == QLatin1String("mailto");
    if (!url.isValid() || (web && url.host().isEmpty()) || (mail && url.path().isEmpty()) ||
        !(web || mail))
        return {};
    return url;
}

void subOpenWebPage(const QString &address)
{
    const QUrl url = fnWebPageAddress(address);
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}

} // namespace foundation
