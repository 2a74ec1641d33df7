#pragma once

#include <QMap>
#include <QString>

// Cookies and form tokens.
namespace web {

inline const QString sessionCookieName = QStringLiteral("thalassix_session");
// The login form has no session yet: its token travels in a cookie of its own as well
// as in the form, and the two must agree.
inline const QString loginCookieName = QStringLiteral("thalassix_login");

// 32 random bytes as hexadecimal text, from the system's secure generator.
QString fnRandomToken();

// Compares two tokens in a time that does not depend on where they differ.
bool fnSameToken(const QString &given, const QString &expected);

// The Set-Cookie value of a cookie only the site can read; Secure when reached over TLS.
// Without an age the browser keeps it until it closes.
inline constexpr int untilBrowserCloses = -1;
QString fnCookie(const QString &name, const QString &value, bool secure, int maxAgeSeconds);

// The name=value pairs of a Cookie header.
QMap<QString, QString> fnParseCookies(const QString &header);

} // namespace web
