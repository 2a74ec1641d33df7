#pragma once

#include "sync/testcentral.h"

#include "site/site.h"
#include "site/tokens.h"
#include "site/webstore.h"

#include <QTest>

#include <memory>

// A copy of the internet logbook with web logins, the web site's store on it through the
// site's own login, and requests as a browser would send them.
namespace webtest {

inline const QString password = QStringLiteral("Sea-Turtle-42");

// The Set-Cookie value the response gives the cookie of that name on the wire; empty when none.
QString fnSetCookie(const web::WebResponse &response, const QString &wireName);

// The fields of a dive that passes every check.
QMap<QString, QString> fnGoodDive();

class WebFixture
{
public:
    WebFixture();

    bool ready() const { return m_store != nullptr; }
    TestCentral &central() { return m_central; }
    web::WebStore &store() { return *m_store; }
    web::Site &site() { return *m_site; }

    // The connection string of the web site's login on this copy.
    QString webString() const { return m_webString; }

    // A diver with a web login and a dive-log stamp, as after a first desktop run.
    int addDiver(const QString &userName, bool reviewer = false);
    // Signs in and returns the session token.
    QString signIn(const QString &userName);
    QString csrfOf(const QString &token);

    // A dive stored as the desktop uploads it, with the given status.
    int addDive(int diverId, int number, int status, const QString &buddy = {});
    // The values of a dive that tell whether a write touched it.
    QString diveState(int logId);
    // The dive's revision, as its forms carry it.
    QString revision(int logId);

    web::WebResponse get(const QString &token, const QString &path,
                         const QMap<QString, QString> &params = {});
    web::WebResponse post(const QString &token, const QString &path,
                          const QMap<QString, QString> &fields);

    // The login form's POST as the browser sends it after opening the form: its cookie and
    // token, from 192.0.2.1. `secure`: both reached the site over TLS.
    web::WebRequest loginRequest(const QString &userName, const QString &password,
                                 bool secure = false);

    int count(const QString &sql, const QVariantMap &params = {});

private:
    TestCentral m_central;
    QString m_webString;
    std::unique_ptr<web::WebStore> m_store;
    std::unique_ptr<web::Site> m_site;
};

} // namespace webtest

// Use at the top of a test function, after the fixture.
#define REQUIRE_WEB(fixture)                                                                       \
    do {                                                                                           \
        REQUIRE_CENTRAL((fixture).central());                                                      \
        if (!(fixture).ready())                                                                    \
            QFAIL("THALASSIX_CENTRAL_WEB does not name the web site's login "                      \
                  "(scripts/central web DIR)");                                                    \
    } while (false)
