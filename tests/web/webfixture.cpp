/*
 * Builds a test bench for the web site: a copy of the central logbook, a WebStore and Site opened
 * through a second connection string, and helpers that seed divers and dives with admin SQL and
 * then drive the Site with made-up GET and POST requests. When the central copy is not ready or
 * the environment variable is unset, the constructor leaves the store and site null. ready() then
 * reports false, and no member that dereferences m_store or m_site may be called. Seeding goes
 * through TestCentral's admin calls, while signIn, csrfOf and the request helpers go through the
 * store and the site. Tests can then compare what the web layer did against rows read back
 * directly.
 */
#include "webfixture.h"

#include "sync/remoteconnection.h"

#include <QRegularExpression>

namespace webtest {

QString fnSetCookie(const web::WebResponse &response, const QString &wireName)
{
    // The header name matches without regard to case, and the value must begin with the wire name
    // followed by '='. So a cookie whose name only starts with wireName, such as 'sidx=...' when
    // asking for 'sid', is not taken. The first match wins.
    for (const auto &[name, value] : response.headers)
        if (name.compare(QLatin1String("Set-Cookie"), Qt::CaseInsensitive) == 0 &&
            value.startsWith(wireName + QLatin1Char('=')))
            return value;
    return {};
}

QMap<QString, QString> fnGoodDive()
{
    return {{QStringLiteral("Log_Date"), QStringLiteral("2024-05-31")},
            {QStringLiteral("Log_Dive_Time_In"), QStringLiteral("09:45")},
            {QStringLiteral("Log_Bottom_Time"), QStringLiteral("48")},
            {QStringLiteral("Log_Depth"), QStringLiteral("18.5")},
            {QStringLiteral("Log_Country"), QStringLiteral("Egypt")},
            {QStringLiteral("Log_Location"), QStringLiteral("Ras Mohammed")},
            {QStringLiteral("Log_Buddy"), QStringLiteral("Sam")}};
}

WebFixture::WebFixture()
{
    const QString server = qEnvironmentVariable("THALASSIX_CENTRAL_WEB");
    // If either is missing, m_store and m_site stay null, and the rest of the constructor needs
    // both.
    if (!m_central.ready() || server.isEmpty())
        return;
    // Host, user and the other parts come from the web site's connection string, but its dbname is
    // replaced with this test copy's, so the site's login reaches the database the fixture seeds.
    QMap<QString, QString> parts = synchronise::fnConnectionParts(server);
    parts.insert(
        QStringLiteral("dbname"),
        synchronise::fnConnectionParts(m_central.sharedString()).value(QStringLiteral("dbname")));
    // The pairs are rebuilt as space-separated key=value text in the QMap's key order.
    QStringList pairs;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value());
    m_webString = pairs.join(QLatin1Char(' '));
    // The Site holds the store by reference, so the store is built first; m_site is declared after
    // m_store and is therefore destroyed before it.
    m_store = std::make_unique<web::WebStore>(m_webString);
    m_site = std::make_unique<web::Site>(*m_store);
}

int WebFixture::addDiver(const QString &userName, bool reviewer)
{
    const int diverId =
        m_central
            .adminValue(QStringLiteral("INSERT INTO tblDiver (Diver_First_Name, Diver_Last_Name, "
                                       "Diver_Email) VALUES (:name, 'Diver', :email) "
                                       "RETURNING Diver_ID"),
                        {{QStringLiteral("name"), userName},
                         {QStringLiteral("email"), QString(userName + "@example.org")}})
            .toInt();
    // The shared test password is stored hashed by the database's crypt function, so signIn and
    // loginRequest log in with the same constant.
    m_central.adminExec(
        QStringLiteral("INSERT INTO tblLogin (Diver_ID, Login_Username, Login_Password) "
                       "VALUES (:diver, :name, crypto.crypt(:password, crypto.gen_salt('bf', 4)))"),
        {{QStringLiteral("diver"), diverId},
         {QStringLiteral("name"), userName},
         {QStringLiteral("password"), password}});
    // A tblChange row for tblLog with a fixed timestamp gives the diver a dive-log stamp earlier
    // than the Change_DateTime that addDive writes.
    m_central.adminExec(QStringLiteral("INSERT INTO tblChange VALUES ('tblLog', :diver, "
                                       "'2020-01-01 00:00:00')"),
                        {{QStringLiteral("diver"), diverId}});
    // Reviewer rights are keyed by Login_ID, found through the login row just inserted for this
    // diver.
    if (reviewer)
        m_central.adminExec(QStringLiteral("INSERT INTO tblWebReviewer SELECT Login_ID FROM "
                                           "tblLogin WHERE Diver_ID = :diver"),
                            {{QStringLiteral("diver"), diverId}});
    return diverId;
}

QString WebFixture::signIn(const QString &userName)
{
    // Logs in directly through the store, without the form or its CSRF check. Any outcome other
    // than SignedIn aborts the whole run through qFatal, not just one test.
    const web::LoginOutcome outcome =
        m_store->login(userName, password, QStringLiteral("192.0.2.1"));
    if (outcome.result != web::LoginOutcome::Result::SignedIn)
        qFatal("%s could not sign in", qPrintable(userName));
    return outcome.token;
}

QString WebFixture::csrfOf(const QString &token)
{
    // A token the store has no session for yields the csrf of a default SessionInfo instead of an
    // error.
    return m_store->session(token).value_or(web::SessionInfo{}).csrf;
}

int WebFixture::addDive(int diverId, int number, int status, const QString &buddy)
{
    // The dive number drives the other values. The date is that many days after the base date and
    // the depth is number + 10, so dive 3 gets day offset 3 and depth 13. Bottom time is always
    // 40.
    return m_central
        .adminValue(QStringLiteral("INSERT INTO tblLog (Diver_ID, Log_Dive_Number, Log_Date, "
                                   "Log_Depth, Log_Bottom_Time, Log_Buddy, Log_Sync_Status, "
                                   "Change_DateTime) VALUES (:diver, :number, "
                                   "'2024-01-01'::timestamp + make_interval(days => :day), "
                                   ":depth, 40, :buddy, :status, '2024-06-01') "
                                   "RETURNING Log_ID"),
                    {{QStringLiteral("diver"), diverId},
                     {QStringLiteral("number"), number},
                     {QStringLiteral("day"), number},
                     {QStringLiteral("depth"), number + 10},
                     {QStringLiteral("buddy"), buddy},
                     {QStringLiteral("status"), status}})
        .toInt();
}

QString WebFixture::diveState(int logId)
{
    // Status, buddy, change time and revision are joined with '|' so one string can be compared
    // before and after a request. concat_ws skips NULLs, so a null buddy shifts the later fields
    // left.
    return m_central
        .adminValue(QStringLiteral("SELECT concat_ws('|', Log_Sync_Status, Log_Buddy, "
                                   "Change_DateTime, Log_Revision) FROM tblLog WHERE Log_ID = :id"),
                    {{QStringLiteral("id"), logId}})
        .toString();
}

QString WebFixture::revision(int logId)
{
    // Cast to text so the value compares directly with what a form carries back as a string.
    return m_central
        .adminValue(QStringLiteral("SELECT Log_Revision::text FROM tblLog WHERE Log_ID = :id"),
                    {{QStringLiteral("id"), logId}})
        .toString();
}

web::WebResponse WebFixture::get(const QString &token, const QString &path,
                                 const QMap<QString, QString> &params)
{
    web::WebRequest request;
    request.path = path;
    request.params = params;
    // An empty token sends no session cookie; tests use it to make anonymous requests.
    if (!token.isEmpty())
        request.cookies.insert(web::sessionCookieName, token);
    request.clientAddress = QStringLiteral("192.0.2.1");
    return m_site->handle(request);
}

web::WebResponse WebFixture::post(const QString &token, const QString &path,
                                  const QMap<QString, QString> &fields)
{
    web::WebRequest request;
    request.method = QStringLiteral("POST");
    request.path = path;
    // POST fields go into params, the same map that holds query fields.
    request.params = fields;
    if (!token.isEmpty())
        request.cookies.insert(web::sessionCookieName, token);
    request.clientAddress = QStringLiteral("192.0.2.1");
    return m_site->handle(request);
}

web::WebRequest WebFixture::loginRequest(const QString &userName, const QString &password,
                                         bool secure)
{
    // First opens the form over the same scheme, because the name of the cookie it sets depends on
    // secure through fnCookieName.
    web::WebRequest form;
    form.path = QStringLiteral("/login");
    form.secure = secure;
    const web::WebResponse page = m_site->handle(form);
    const QString cookie = fnSetCookie(page, web::fnCookieName(web::loginCookieName, secure));
    // The CSRF token is read from the form's hidden field. It must be lowercase hex; otherwise
    // captured(1) is empty and the POST carries an empty csrf.
    static const QRegularExpression token(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]+)\""));

    web::WebRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/login");
    request.secure = secure;
    request.clientAddress = QStringLiteral("192.0.2.1");
    // Splits the Set-Cookie value at the first '=' for the name and at the first ';' for the
    // value, so 'n=abc; Path=/' gives n and abc.
    request.cookies.insert(cookie.section(QLatin1Char('='), 0, 0),
                           cookie.section(QLatin1Char('='), 1).section(QLatin1Char(';'), 0, 0));
    request.params = {
        {QStringLiteral("csrf"), token.match(QString::fromUtf8(page.body)).captured(1)},
        {QStringLiteral("name"), userName},
        {QStringLiteral("password"), password}};
    return request;
}

int WebFixture::count(const QString &sql, const QVariantMap &params)
{
    // The query's first value as an int; a result that is not numeric converts to 0.
    return m_central.adminValue(sql, params).toInt();
}

} // namespace webtest
