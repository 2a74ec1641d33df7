#pragma once

#include "exchange.h"

#include <QMap>
#include <QString>

// Cookies and form tokens.
namespace web {

inline const QString sessionCookieName = QStringLiteral("thalassix_session");
// The login form has no session yet: a random value travels in a cookie of its own, and the
// form carries a token signed for it (LoginTokens).
inline const QString loginCookieName = QStringLiteral("thalassix_login");

// The name a cookie has on the wire: over TLS with the __Host- prefix, which the browser
// accepts only from this very host over TLS, so no other site or plain-HTTP answer can plant it.
QString fnCookieName(const QString &name, bool secure);

// 32 random bytes as hexadecimal text, from the system's secure generator.
QString fnRandomToken();

// Compares two tokens in a time that does not depend on where they differ.
bool fnSameToken(const QString &given, const QString &expected);

// The Set-Cookie value of a cookie only the site can read; Secure and named with the prefix
// when reached over TLS. Without an age the browser keeps it until it closes.
inline constexpr int untilBrowserCloses = -1;
QString fnCookie(const QString &name, const QString &value, bool secure, int maxAgeSeconds);

// The value of the site's cookie in the request, under the name it has for this connection.
QString fnRequestCookie(const WebRequest &request, const QString &name);

// The name=value pairs of a Cookie header.
QMap<QString, QString> fnParseCookies(const QString &header);

} // namespace web
