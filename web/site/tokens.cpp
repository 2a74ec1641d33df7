/*
 * Makes random tokens, compares them, and builds and reads cookies. The __Host- prefix is added on
 * TLS both when a cookie is written and when it is read, so fnCookie and fnRequestCookie agree on
 * the name.
 */
#include "tokens.h"

#include <QRandomGenerator>
#include <QStringList>

namespace web {

QString fnRandomToken()
{
    // Eight 32-bit words make 32 bytes, which hex encoding turns into 64 characters.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

bool fnSameToken(const QString &given, const QString &expected)
{
    if (expected.isEmpty() || given.size() != expected.size())
        return false;
    // Differences are ORed over every position instead of returning at the first one. An empty
    // expected value never matches.
    ushort difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= given.at(i).unicode() ^ expected.at(i).unicode();
    return difference == 0;
}

QString fnCookieName(const QString &name, bool secure)
{
    return secure ? QStringLiteral("__Host-") + name : name;
}

QString fnCookie(const QString &name, const QString &value, bool secure, int maxAgeSeconds)
{
    QString cookie = QStringLiteral("%1=%2; Path=/; HttpOnly; SameSite=Lax")
                         .arg(fnCookieName(name, secure), value);
    // A Max-Age of 0 makes the browser delete the cookie at once.
    if (maxAgeSeconds != untilBrowserCloses)
        cookie += QStringLiteral("; Max-Age=%1").arg(maxAgeSeconds);
    if (secure)
        cookie += QStringLiteral("; Secure");
    return cookie;
}

QString fnRequestCookie(const WebRequest &request, const QString &name)
{
    return request.cookies.value(fnCookieName(name, request.secure));
}

QMap<QString, QString> fnParseCookies(const QString &header)
{
    QMap<QString, QString> cookies;
    const QStringList pairs = header.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // A pair with no name or with no = is skipped. For "a=1; b; a=2" the map holds only a=1.
        if (equals <= 0)
            continue;
        const QString name = pair.left(equals).trimmed();
        if (!cookies.contains(name)) // the first is the most specific path
            cookies.insert(name, pair.mid(equals + 1).trimmed());
    }
    return cookies;
}

} // namespace web
