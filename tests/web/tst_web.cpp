/*
 * Qt Test cases for the web site. The first group checks pure functions: HTML escaping, tokens,
 * cookies and the dive form's checks and stored values. The later cases each build their own
 * WebFixture, add divers and dives, sign in and send requests either to the store or through the
 * site's handle, then compare status codes, headers, page text and database rows. The
 * anonymous-namespace helpers send a dive form as its page would, read a diver's log change stamp
 * and report which WebError kind an action throws.
 */
#include "webfixture.h"

#include "site/diveform.h"
#include "site/html.h"
#include "site/logintokens.h"
#include "site/proxies.h"
#include "site/weberror.h"
#include "sync/remoteconnection.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace webtest;

using Params = QMap<QString, QString>;

namespace {

// The store values of the fixture's good dive, for cases that call the store without going through
// a form.
QVariantList goodValues()
{
    return web::DiveForm::fromFields(fnGoodDive()).storeValues();
}

// Adds, changes or deletes a dive through its form, as the page that showed it sends it.
web::WebResponse postWrite(WebFixture &fixture, const QString &token, const QString &write,
                           int logId)
{
    // An add posts the good dive to /dive/new with no revision and ignores logId. A change or
    // delete also carries the revision read from the database, so the write gets past the revision
    // check; a delete sends only the token and that revision.
    QMap<QString, QString> fields = fnGoodDive();
    fields.insert(QStringLiteral("csrf"), fixture.csrfOf(token));
    if (write == QLatin1String("add"))
        return fixture.post(token, QStringLiteral("/dive/new"), fields);
    fields.insert(web::revisionField, fixture.revision(logId));
    if (write == QLatin1String("change"))
        return fixture.post(token, QStringLiteral("/dive/%1/edit").arg(logId), fields);
    return fixture.post(token, QStringLiteral("/dive/%1/delete").arg(logId),
                        {{QStringLiteral("csrf"), fields.value(QStringLiteral("csrf"))},
                         {web::revisionField, fields.value(web::revisionField)}});
}

// The diver's tblLog row of tblChange as text; an empty string when there is none, so any later
// stamp compares greater.
QString logStamp(TestCentral &central, int diverId)
{
    return central
        .adminValue(QStringLiteral("SELECT Change_DateTime::text FROM tblChange "
                                   "WHERE Change_Table_Name = 'tblLog' AND Diver_ID = :diver"),
                    {{QStringLiteral("diver"), diverId}})
        .toString();
}

// Returns the kind of the WebError the action throws. An action that returns normally ends the
// whole test run through qFatal; any other exception passes through.
web::WebError::Kind thrownKind(const std::function<void()> &action)
{
    try {
        action();
    } catch (const web::WebError &e) {
        return e.kind();
    }
    qFatal("no WebError was thrown");
}

} // namespace

// The slots run in declaration order: pure functions first, then cases on a fixture with a
// database.
class TestWeb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escaping_data();
    void escaping();
    void tokens_data();
    void tokens();
    void sessionCookie();
    void diveChecks_data();
    void diveChecks();
    void diveValuesForTheStore();

    void loginAndSessionExpiry();
    void failedLoginsAreSlowedDown_data();
    void failedLoginsAreSlowedDown();
    void webLoginMayOnlyCallWebFunctions();
    void diverReachesOnlyOwnDives();
    void divePageShowsTheFigures_data();
    void divePageShowsTheFigures();
    void writesSetStatusTimeAndStamp_data();
    void writesSetStatusTimeAndStamp();
    void faultInAWriteLeavesNothingHalfDone_data();
    void faultInAWriteLeavesNothingHalfDone();
    void logbookSortsAndPages_data();
    void logbookSortsAndPages();
    void formsWithoutTokenAreRefused_data();
    void formsWithoutTokenAreRefused();
    void pagesEscapeWhatTheyShow();
    void invalidDiveIsShownBackNotSaved();
    void profileShowsQualificationsReadOnly();
    void reviewersAcceptAndReject_data();
    void reviewersAcceptAndReject();

    void controlCharactersAreRefused_data();
    void controlCharactersAreRefused();
    void storeNeverSendsANul();
    void sessionsEndADayAfterLogin();
    void loginNeedsAFormOfThisSite_data();
    void loginNeedsAFormOfThisSite();
    void loginTokensEndAndServeOnce();
    void formsFromOtherSitesAreRefused_data();
    void formsFromOtherSitesAreRefused();
    void cookiesOverTlsCarryTheHostPrefix();
    void forwardedClient_data();
    void forwardedClient();
};

// Each row pairs a text with what fnHtml must make of it: the markup characters and both quote
// kinds become entities, anything else passes as it is.
void TestWeb::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("plain") << "Ras Mohammed"
                           << "Ras Mohammed";
    QTest::newRow("script") << "<script>alert(1)</script>"
                            << "&lt;script&gt;alert(1)&lt;/script&gt;";
    QTest::newRow("attribute breakout") << "\" onmouseover='x'"
                                        << "&quot; onmouseover=&#39;x&#39;";
    // Text that already looks like an entity is escaped again, its '&' turning into "&amp;".
    QTest::newRow("entity stays text") << "&lt; & more"
                                       << "&amp;lt; &amp; more";
    QTest::newRow("unicode kept") << "Þingvellir – Silfra"
                                  << "Þingvellir – Silfra";
}

void TestWeb::escaping()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(web::fnHtml(text), html);
}

// All rows compare against one token drawn once per run.
void TestWeb::tokens_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("same");
    const QString token = web::fnRandomToken();
    QTest::newRow("same") << token << token << true;
    QTest::newRow("missing") << QString() << token << false;
    // Flips the last character between '0' and '1' so only that character differs and the length
    // stays 64.
    QTest::newRow("last character differs")
        << token.left(63) + (token.endsWith(QLatin1Char('0')) ? "1" : "0") << token << false;
    QTest::newRow("prefix") << token.left(32) << token << false;
    // Two empty strings must not count as the same: an empty expected token matches nothing.
    QTest::newRow("nothing expected") << QString() << QString() << false;
}

void TestWeb::tokens()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QFETCH(bool, same);
    QCOMPARE(web::fnSameToken(given, expected), same);
    // Besides each row, checks that a fresh token is 64 lowercase hex digits and that two draws
    // differ.
    const QString token = web::fnRandomToken();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(token).hasMatch());
    QVERIFY(token != web::fnRandomToken());
}

// Checks the session cookie's attributes: HttpOnly and SameSite=Lax always, Secure only when asked
// for and then at the end.
void TestWeb::sessionCookie()
{
    const QString plain = web::fnCookie(web::sessionCookieName, QStringLiteral("abc"), false, 60);
    QVERIFY(plain.contains(QLatin1String("; HttpOnly")));
    QVERIFY(plain.contains(QLatin1String("; SameSite=Lax")));
    QVERIFY(!plain.contains(QLatin1String("Secure")));
    QVERIFY(web::fnCookie(web::sessionCookieName, QStringLiteral("abc"), true, 60)
                .endsWith(QLatin1String("; Secure")));
    // The session ends on the server; the browser keeps its cookie while it is open.
    QVERIFY(!web::fnCookie(web::sessionCookieName, QStringLiteral("abc"), false,
                           web::untilBrowserCloses)
                 .contains(QLatin1String("Max-Age")));
    // A name given twice keeps its first value, and a piece without '=' does not upset the pieces
    // around it.
    const QMap<QString, QString> cookies =
        web::fnParseCookies(QStringLiteral("a=1; thalassix_session=xyz; a=2; broken"));
    QCOMPARE(cookies.value(web::sessionCookieName), QStringLiteral("xyz"));
    QCOMPARE(cookies.value(QStringLiteral("a")), QStringLiteral("1"));
}

// Each row puts one value into the good dive; problem is a part of the single message expected, or
// empty when none is.
void TestWeb::diveChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem"); // empty: the dive may be saved
    QTest::newRow("good dive") << "Log_Buddy"
                               << "Sam"
                               << "";
    QTest::newRow("no date") << "Log_Date"
                             << ""
                             << "Please enter dive date.";
    QTest::newRow("no such day") << "Log_Date"
                                 << "2024-02-30"
                                 << "must be a date";
    QTest::newRow("time past midnight") << "Log_Dive_Time_In"
                                        << "24:10"
                                        << "time of day";
    QTest::newRow("depth with comma") << "Log_Depth"
                                      << "18,5"
                                      << "";
    // The boundary rows come in pairs, the last value taken and the first refused: 999.99 and 1000
    // metres, 999 and 1000 minutes, widths 50 and 51 for the buddy, 200 and 201 for the centre.
    QTest::newRow("deepest depth") << "Log_Depth"
                                   << "999.99"
                                   << "";
    QTest::newRow("too deep") << "Log_Depth"
                              << "1000"
                              << "Depth (metres) must be a number";
    QTest::newRow("negative depth") << "Log_Depth"
                                    << "-3"
                                    << "Depth (metres) must be a number";
    QTest::newRow("depth not a number") << "Log_Depth"
                                        << "deep"
                                        << "must be a number";
    QTest::newRow("longest bottom time") << "Log_Bottom_Time"
                                         << "999"
                                         << "";
    QTest::newRow("bottom time too long") << "Log_Bottom_Time"
                                          << "1000"
                                          << "from 0 to 999";
    QTest::newRow("bottom time with fraction") << "Log_Bottom_Time"
                                               << "4.5"
                                               << "whole number";
    QTest::newRow("air start too high") << "Log_Pressure_Start"
                                        << "5000"
                                        << "from 0 to 999";
    QTest::newRow("buddy at its width") << "Log_Buddy" << QString(50, QLatin1Char('b')) << "";
    QTest::newRow("buddy over its width")
        << "Log_Buddy" << QString(51, QLatin1Char('b')) << "Buddy may have at most 50";
    QTest::newRow("dive centre at its width")
        << "Log_Dive_Centre" << QString(200, QLatin1Char('c')) << "";
    QTest::newRow("dive centre over its width")
        << "Log_Dive_Centre" << QString(201, QLatin1Char('c')) << "at most 200";
}

// A refused row must give exactly one problem, so a value that trips two checks fails the case.
void TestWeb::diveChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, problem);
    QMap<QString, QString> fields = fnGoodDive();
    fields.insert(field, value);
    const QStringList problems = web::DiveForm::fromFields(fields).problems();
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char(' '))));
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
    }
}

// storeValues lists values in the order of fnDiveFields, so pairing them by index gives each value
// its column name.
void TestWeb::diveValuesForTheStore()
{
    QMap<QString, QString> fields = fnGoodDive();
    fields.insert(QStringLiteral("Log_Depth"), QStringLiteral("18,5"));
    fields.insert(QStringLiteral("Log_Buddy"), QStringLiteral("  Sam  "));
    fields.insert(QStringLiteral("Log_Observations"), QStringLiteral("Turtle\r\nShark"));
    const QVariantList values = web::DiveForm::fromFields(fields).storeValues();
    const QList<web::DiveField> &names = web::fnDiveFields();
    QCOMPARE(values.size(), names.size());
    QMap<QString, QVariant> byName;
    for (int i = 0; i < names.size(); ++i)
        byName.insert(QLatin1String(names.at(i).name), values.at(i));
    // An empty dive number is stored as NULL, not as an empty string.
    QVERIFY(byName.value(QStringLiteral("Log_Dive_Number")).isNull());
    QCOMPARE(byName.value(QStringLiteral("Log_Date")).toString(),
             QStringLiteral("2024-05-31 00:00:00"));
    // A time of day goes up on day 0, as the desktop keeps it.
    QCOMPARE(byName.value(QStringLiteral("Log_Dive_Time_In")).toString(),
             QStringLiteral("1899-12-30 09:45:00"));
    // The comma is read as a decimal point and the depth stored with two decimals: "18,5" gives
    // "18.50".
    QCOMPARE(byName.value(QStringLiteral("Log_Depth")).toString(), QStringLiteral("18.50"));
    // Surrounding spaces are trimmed and CRLF becomes LF before storing.
    QCOMPARE(byName.value(QStringLiteral("Log_Buddy")).toString(), QStringLiteral("Sam"));
    QCOMPARE(byName.value(QStringLiteral("Log_Observations")).toString(),
             QStringLiteral("Turtle\nShark"));
}

// Signs in by user name and by e-mail in other letter case, checks the session's diver and that
// the raw token is not kept, then ends sessions by expiry and by log out.
void TestWeb::loginAndSessionExpiry()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    web::WebStore &store = fixture.store();
    QCOMPARE(store.login(QStringLiteral("alex"), QStringLiteral("wrong"), "192.0.2.9").result,
             web::LoginOutcome::Result::Wrong);
    // The e-mail address works as well as the user name.
    const web::LoginOutcome byEmail =
        store.login(QStringLiteral("ALEX@example.org"), password, QStringLiteral("192.0.2.9"));
    QCOMPARE(byEmail.result, web::LoginOutcome::Result::SignedIn);
    const QString token = fixture.signIn(QStringLiteral("alex"));
    QCOMPARE(store.session(token).value_or(web::SessionInfo{}).diverId, diver);
    // Only the token's hash is kept.
    QCOMPARE(
        fixture.count(QStringLiteral("SELECT count(*) FROM tblWebSession WHERE "
                                     "position(convert_to(:token, 'UTF8') in Session_Hash) > 0"),
                      {{QStringLiteral("token"), token}}),
        0);

    // Puts every session's end a second into the past; the store then has no session, throws
    // SessionEnded, and the site sends the browser to /login.
    fixture.central().adminExec(QStringLiteral("UPDATE tblWebSession SET Session_Expires = "
                                               "localtimestamp - interval '1 second'"));
    QVERIFY(!store.session(token));
    QCOMPARE(thrownKind([&] { store.logPage(token, QStringLiteral("Log_Date"), false, 1, 25); }),
             web::WebError::Kind::SessionEnded);
    QCOMPARE(fixture.get(token, QStringLiteral("/logbook")).header(QStringLiteral("Location")),
             QStringLiteral("/login"));

    const QString again = fixture.signIn(QStringLiteral("alex"));
    QVERIFY(store.session(again));
    // Log out is a form: it needs the session's csrf token, answers 303 and ends the session.
    const web::WebResponse out = fixture.post(again, QStringLiteral("/logout"),
                                              {{QStringLiteral("csrf"), fixture.csrfOf(again)}});
    QCOMPARE(out.status, 303);
    QVERIFY(!store.session(again));
}

void TestWeb::failedLoginsAreSlowedDown_data()
{
    QTest::addColumn<bool>("sameAccount");
    QTest::newRow("one account from many addresses") << true;
    QTest::newRow("many accounts from one address") << false;
}

// Five wrong logins, either on one account from five addresses or on five accounts from one
// address; after them even the right password gets Wait with a positive wait and no token, both
// from the store and through the site.
void TestWeb::failedLoginsAreSlowedDown()
{
    QFETCH(bool, sameAccount);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    for (int i = 0; i < 5; ++i) {
        const QString name =
            sameAccount ? QStringLiteral("alex") : QStringLiteral("guess%1").arg(i);
        const QString address =
            sameAccount ? QStringLiteral("198.51.100.%1").arg(i) : QStringLiteral("203.0.113.7");
        QCOMPARE(fixture.store().login(name, QStringLiteral("wrong"), address).result,
                 web::LoginOutcome::Result::Wrong);
    }
    // Even the right password waits now; the count lives in the database, so every copy of
    // the site sees it.
    const QString address =
        sameAccount ? QStringLiteral("198.51.100.99") : QStringLiteral("203.0.113.7");
    const web::LoginOutcome slowed =
        fixture.store().login(QStringLiteral("alex"), password, address);
    QCOMPARE(slowed.result, web::LoginOutcome::Result::Wait);
    QVERIFY(slowed.waitSeconds > 0);
    QVERIFY(slowed.token.isEmpty());
    // Through the site the refusal is a page with the message and no session cookie.
    web::WebRequest login = fixture.loginRequest(QStringLiteral("alex"), password);
    login.clientAddress = address;
    const web::WebResponse page = fixture.site().handle(login);
    QVERIFY(QString::fromUtf8(page.body).contains(QLatin1String("Too many failed logins")));
    QVERIFY(fnSetCookie(page, web::sessionCookieName).isEmpty());

    // Once the wait is over, the right password signs in.
    fixture.central().adminExec(QStringLiteral("UPDATE tblWebLoginFailure SET Failure_Last = "
                                               "localtimestamp - interval '20 minutes'"));
    QCOMPARE(fixture.store().login(QStringLiteral("alex"), password, address).result,
             web::LoginOutcome::Result::SignedIn);
}

// Proves the web login works, then opens a connection of its own with the same login string and
// checks that each statement listed, reads of tables, other functions and a direct update alike,
// fails with SQLSTATE 42501, PostgreSQL's insufficient privilege.
void TestWeb::webLoginMayOnlyCallWebFunctions()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    fixture.addDive(diver, 1, 0);
    QCOMPARE(fixture.store()
                 .logPage(fixture.signIn(QStringLiteral("alex")), QStringLiteral("Log_Date"), false,
                          1, 25)
                 .dives,
             1); // the login works
    const QString name = QStringLiteral("tst_web_direct");
    {
        QSqlDatabase db = synchronise::fnAddPostgresConnection(name, fixture.webString(), 5);
        QVERIFY(db.open());
        for (const char *sql :
             {"SELECT count(*) FROM tblLog", "SELECT Login_Password FROM tblLogin",
              "SELECT count(*) FROM tblWebSession", "SELECT procSyncKey_Check(1, 'x')",
              "SELECT fnReview_Accept_Location(1)", "SELECT fnWebStampLogs(1)",
              "UPDATE tblLog SET Log_Buddy = 'x'"}) {
            QSqlQuery query(db);
            QVERIFY2(!query.exec(QLatin1String(sql)), sql);
            QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("42501"));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// The dive page shows the planner figures and air consumption the program worked out,
// with the warning of a dive outside the tables or the reason a later one has none.
void TestWeb::divePageShowsTheFigures_data()
{
    // figures is the SET list written into the dive's row; shown and notShown are fragments the
    // page must or must not contain.
    QTest::addColumn<QString>("figures");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");
    const QString warning = QStringLiteral("This dive exceeds Dive Planner limits!");
    // A sound repetitive dive shows its surface interval, group, NDL and both consumption figures,
    // without the warning.
    QTest::newRow("sound repetitive dive")
        << "Log_PG_Out_Last_Dive = 'B', Log_SI = '1899-12-30 01:05', Log_PG_In = 'A', "
           "Log_RNT = 10, Log_TBT = 50, Log_PG_Out = 'C', Log_NDL = 45, Log_PG_Error = false, "
           "Log_Air_Consumption = 18, Log_Air_Consumption_1 = 20"
        << QStringList{"<dt>Surface interval</dt><dd>01:05</dd>", "<dt>PG in</dt><dd>A</dd>",
                       "<dt>NDL</dt><dd>45 min</dd>", "This dive 18 l/min, last 10 dives 20 l/min"}
        << QStringList{warning};
    // A dive with the planner error flag shows the warning and dashes for its figures.
    QTest::newRow("outside the tables")
        << "Log_PG_Out_Last_Dive = 'B', Log_SI = '1899-12-30 00:30', Log_PG_In = 'F', "
           "Log_RNT = 20, Log_TBT = 60, Log_PG_Error = true"
        << QStringList{"<p class=\"error\">" + warning, "<dt>PG out</dt><dd>-</dd>",
                       "This dive -, last 10 dives -"}
        << QStringList{};
    // A row with the error flag but without the other planner figures shows the reason there are
    // none instead of the warning.
    QTest::newRow("after a dive outside the tables")
        << "Log_SI = '1899-12-30 01:00', Log_PG_Error = true"
        << QStringList{"No planner figures: an earlier dive exceeded", "<dt>RNT</dt><dd>-</dd>"}
        << QStringList{warning};
}

void TestWeb::divePageShowsTheFigures()
{
    QFETCH(QString, figures);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int alex = fixture.addDiver(QStringLiteral("alex"));
    const int logId = fixture.addDive(alex, 1, 0);
    // The SET list is put into the statement's text, so each row's figures must be valid SQL.
    fixture.central().adminValue(
        QStringLiteral("UPDATE tblLog SET %1 WHERE Log_ID = :id RETURNING Log_ID").arg(figures),
        {{QStringLiteral("id"), logId}});
    const web::WebResponse page =
        fixture.get(fixture.signIn(QStringLiteral("alex")), QStringLiteral("/dive/%1").arg(logId));
    QCOMPARE(page.status, 200);
    const QString body = QString::fromUtf8(page.body);
    for (const QString &text : shown)
        QVERIFY2(body.contains(text), qPrintable(text));
    for (const QString &text : notShown)
        QVERIFY2(!body.contains(text), qPrintable(text));
}

// A second diver, signed in, must not see or touch the first diver's dive through the store,
// through pages, or through posted forms, and the dive must stay as it was.
void TestWeb::diverReachesOnlyOwnDives()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int alex = fixture.addDiver(QStringLiteral("alex"));
    fixture.addDiver(QStringLiteral("bo"));
    const int alexDive = fixture.addDive(alex, 1, 0, QStringLiteral("Sam"));
    const QString before = fixture.diveState(alexDive);
    const QString bo = fixture.signIn(QStringLiteral("bo"));
    web::WebStore &store = fixture.store();

    QVERIFY(!store.log(bo, alexDive));
    QCOMPARE(store.logPage(bo, QStringLiteral("Log_Date"), false, 1, 25).dives, 0);
    // The real revision is sent so the writes get past the revision check and fail only because
    // the dive is not theirs.
    const qint64 shown = fixture.revision(alexDive).toLongLong();
    QCOMPARE(thrownKind([&] { store.changeLog(bo, alexDive, shown, goodValues()); }),
             web::WebError::Kind::NotFound);
    QCOMPARE(thrownKind([&] { store.deleteLog(bo, alexDive, shown); }),
             web::WebError::Kind::NotFound);
    for (const QString &path : {QStringLiteral("/dive/%1"), QStringLiteral("/dive/%1/edit"),
                                QStringLiteral("/dive/%1/delete")}) {
        // Each page answers 404 and leaves out the dive's buddy name.
        const web::WebResponse page = fixture.get(bo, path.arg(alexDive));
        QCOMPARE(page.status, 404);
        QVERIFY(!QString::fromUtf8(page.body).contains(QLatin1String("Sam")));
    }
    const web::WebResponse edit = postWrite(fixture, bo, QStringLiteral("change"), alexDive);
    QCOMPARE(edit.status, 404);
    // What bo typed comes back; nothing of alex's dive comes with it.
    QVERIFY(!QString::fromUtf8(edit.body).contains(QLatin1String("<dl>")));
    QCOMPARE(postWrite(fixture, bo, QStringLiteral("delete"), alexDive).status, 404);
    QCOMPARE(fixture.diveState(alexDive), before);
}

// statusBefore is the Log_Sync_Status the dive is given before the write; statusAfter is the one
// it must have afterwards.
void TestWeb::writesSetStatusTimeAndStamp_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("statusBefore"); // -1: no dive yet
    QTest::addColumn<int>("statusAfter");
    // A live dive is 0 centrally whoever wrote it: what travels goes by revision.
    QTest::newRow("add") << "add" << -1 << 0;
    QTest::newRow("change a downloaded dive") << "change" << 0 << 0;
    QTest::newRow("change a dive of an older server") << "change" << 2 << 0;
    QTest::newRow("delete a downloaded dive") << "delete" << 0 << 3;
    QTest::newRow("delete a changed dive") << "delete" << 2 << 3;
    // The row stays as a deletion for every installation to take in.
    QTest::newRow("delete a dive never downloaded") << "delete" << 1 << 3;
}

void TestWeb::writesSetStatusTimeAndStamp()
{
    QFETCH(QString, write);
    QFETCH(int, statusBefore);
    QFETCH(int, statusAfter);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    const QString token = fixture.signIn(QStringLiteral("alex"));
    // No dive exists yet for an add, so its id comes from the redirect's last path segment:
    // "/dive/42" gives 42.
    int logId = statusBefore >= 0 ? fixture.addDive(diver, 1, statusBefore) : 0;
    const QString stampBefore = logStamp(fixture.central(), diver);
    // The highest revision anywhere in the table, which the written dive's revision must exceed.
    const int revisionBefore = fixture.count(QStringLiteral("SELECT coalesce(max(Log_Revision), 0) "
                                                            "FROM tblLog"));
    const web::WebResponse answer = postWrite(fixture, token, write, logId);
    QCOMPARE(answer.status, 303);
    if (logId == 0)
        logId = answer.header(QStringLiteral("Location")).section(QLatin1Char('/'), -1).toInt();

    QCOMPARE(fixture.count(QStringLiteral("SELECT Log_Sync_Status FROM tblLog WHERE Log_ID = "
                                          ":id AND Diver_ID = :diver"),
                           {{QStringLiteral("id"), logId}, {QStringLiteral("diver"), diver}}),
             statusAfter);
    // Every write takes a new revision, so every installation takes it in.
    QVERIFY(fixture.count(QStringLiteral("SELECT Log_Revision FROM tblLog WHERE Log_ID = :id"),
                          {{QStringLiteral("id"), logId}}) > revisionBefore);
    // The change time is now, to the millisecond the desktop compares.
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog WHERE Log_ID = :id AND "
                                          "Change_DateTime > localtimestamp - interval '1 "
                                          "minute'"),
                           {{QStringLiteral("id"), logId}}),
             1);
    // A kept dive holds the good dive's values as stored, the time of day on day 0.
    if (write != QLatin1String("delete"))
        QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog WHERE Log_ID = :id AND "
                                              "Log_Buddy = 'Sam' AND Log_Depth = 18.5 AND "
                                              "Log_Dive_Time_In = '1899-12-30 09:45'"),
                               {{QStringLiteral("id"), logId}}),
                 1);
    // The diver's dive-log stamp moved, so the next desktop run downloads the change.
    QVERIFY(logStamp(fixture.central(), diver) > stampBefore);
    // However many writes there were, tblLog has a single row in tblChange.
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblChange WHERE "
                                          "Change_Table_Name = 'tblLog'")),
             1);
}

// Every kind of write, including a delete of a dive never downloaded, must leave nothing behind
// when its last statement fails.
void TestWeb::faultInAWriteLeavesNothingHalfDone_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("add") << "add";
    QTest::newRow("change") << "change";
    QTest::newRow("delete a downloaded dive") << "delete";
    QTest::newRow("delete a dive never downloaded") << "delete new";
}

void TestWeb::faultInAWriteLeavesNothingHalfDone()
{
    QFETCH(QString, write);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    const QString token = fixture.signIn(QStringLiteral("alex"));
    // Only the "delete new" row starts from status 1; the others start from 0.
    const int logId = fixture.addDive(diver, 1, write == QLatin1String("delete new") ? 1 : 0);
    const QString diveBefore = fixture.diveState(logId);
    const QString stampBefore = logStamp(fixture.central(), diver);
    // The stamp, the write's last statement, fails.
    fixture.central().adminExec(
        QStringLiteral("CREATE FUNCTION tst_fail() RETURNS trigger LANGUAGE plpgsql AS $$ "
                       "BEGIN RAISE EXCEPTION 'disk full'; END $$"));
    fixture.central().adminExec(QStringLiteral("CREATE TRIGGER tst_fail BEFORE UPDATE ON "
                                               "tblChange FOR EACH ROW EXECUTE FUNCTION "
                                               "tst_fail()"));
    // The log says what failed, never the server's words.
    QTest::ignoreMessage(QtWarningMsg, "thalassix-web: a statement of the internet logbook "
                                       "failed (SQLSTATE P0001)");
    const web::WebResponse answer = postWrite(fixture, token, write, logId);
    // A 503 with a retry message and nothing of the database's words; the row count, the dive and
    // the stamp are as before, so the add, change or delete was undone with the stamp.
    QCOMPARE(answer.status, 503);
    QVERIFY(QString::fromUtf8(answer.body).contains(QLatin1String("Please try again")));
    QVERIFY(!QString::fromUtf8(answer.body).contains(QLatin1String("disk full")));
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog")), 1);
    QCOMPARE(fixture.diveState(logId), diveBefore);
    QCOMPARE(logStamp(fixture.central(), diver), stampBefore);
}

// 30 live dives numbered 1 to 30 and one deleted one; params go into the logbook's query, and the
// first dive number shown and the number of rows are compared.
void TestWeb::logbookSortsAndPages_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<int>("rows");
    QTest::newRow("newest first") << Params{} << "30" << 25;
    // With 25 rows a page and newest first, page 1 shows 30 down to 6, so page 2 starts at 5 and
    // holds 5 rows.
    QTest::newRow("second page") << Params{{"page", "2"}} << "5" << 5;
    // A page past the end is clamped to the last page.
    QTest::newRow("page past the end shows the last") << Params{{"page", "99"}} << "5" << 5;
    QTest::newRow("by depth, shallowest first")
        << Params{{"sort", "depth"}, {"dir", "asc"}} << "1" << 25;
    QTest::newRow("by number, highest first")
        << Params{{"sort", "number"}, {"dir", "desc"}} << "30" << 25;
    // A sort value naming no known column falls back to date order, here oldest first.
    QTest::newRow("unknown column sorts by date")
        << Params{{"sort", "Log_ID; DROP TABLE tblLog"}, {"dir", "asc"}} << "1" << 25;
}

void TestWeb::logbookSortsAndPages()
{
    QFETCH(Params, params);
    QFETCH(QString, firstNumber);
    QFETCH(int, rows);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    for (int number = 1; number <= 30; ++number)
        fixture.addDive(diver, number, 0);
    fixture.addDive(diver, 31, 3); // deleted on the web: not shown
    const web::WebResponse page =
        fixture.get(fixture.signIn(QStringLiteral("alex")), QStringLiteral("/logbook"), params);
    QCOMPARE(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    // Captures the dive number linked from the first cell of each logbook row.
    static const QRegularExpression row(QStringLiteral("<tr><td class=\"n\"><a href=\"/dive/\\d+\">"
                                                       "(\\d+)</a>"));
    QStringList numbers;
    for (auto it = row.globalMatch(html); it.hasNext();)
        numbers.append(it.next().captured(1));
    QCOMPARE(numbers.size(), rows);
    QCOMPARE(numbers.first(), firstNumber);
    // The total counts live dives only, and the dive of status 3 is not among the rows.
    QVERIFY(html.contains(QLatin1String("30 dives")));
    QVERIFY(!numbers.contains(QStringLiteral("31")));
}

// The "other" row is replaced in the case by the csrf token of another diver's session.
void TestWeb::formsWithoutTokenAreRefused_data()
{
    QTest::addColumn<QString>("token");
    QTest::newRow("no token") << QString();
    QTest::newRow("another session's token") << "other";
    QTest::newRow("forged token") << QString(48, QLatin1Char('0'));
}

void TestWeb::formsWithoutTokenAreRefused()
{
    QFETCH(QString, token);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    fixture.addDiver(QStringLiteral("bo"));
    const int logId = fixture.addDive(diver, 1, 0);
    const QString session = fixture.signIn(QStringLiteral("alex"));
    // The second diver's sign-in adds a session whose token is valid but not for the session used
    // below.
    if (token == QLatin1String("other"))
        token = fixture.csrfOf(fixture.signIn(QStringLiteral("bo")));
    const QString before = fixture.diveState(logId);
    QMap<QString, QString> fields = fnGoodDive();
    if (!token.isEmpty())
        fields.insert(QStringLiteral("csrf"), token);
    // Every form, log out included, answers 403 with the same message; nothing is written and the
    // session survives.
    for (const QString &path :
         {QStringLiteral("/dive/new"), QStringLiteral("/dive/%1/edit").arg(logId),
          QStringLiteral("/dive/%1/delete").arg(logId), QStringLiteral("/logout")}) {
        const web::WebResponse answer = fixture.post(session, path, fields);
        QCOMPARE(answer.status, 403);
        QVERIFY(QString::fromUtf8(answer.body).contains(QLatin1String("did not come from")));
    }
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog")), 1);
    QCOMPARE(fixture.diveState(logId), before);
    QVERIFY(fixture.store().session(session));

    // The login form's token must match its cookie.
    web::WebRequest login;
    login.method = QStringLiteral("POST");
    login.path = QStringLiteral("/login");
    login.params = {{QStringLiteral("name"), QStringLiteral("alex")},
                    {QStringLiteral("password"), password}};
    if (!token.isEmpty())
        login.params.insert(QStringLiteral("csrf"), token);
    const web::WebResponse refused = fixture.site().handle(login);
    QCOMPARE(refused.status, 400);
    QVERIFY(!refused.header(QStringLiteral("Set-Cookie"))
                 .startsWith(web::sessionCookieName + QLatin1Char('=')));
}

// A buddy made of markup must come out as text on every page showing the dive, with a restrictive
// Content-Security-Policy; the delete page need not show the buddy at all.
void TestWeb::pagesEscapeWhatTheyShow()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const QString hostile = QStringLiteral("<script>alert(1)</script>");
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    const int logId = fixture.addDive(diver, 1, 0, hostile);
    const QString token = fixture.signIn(QStringLiteral("alex"));
    for (const QString &path : {QStringLiteral("/logbook"), QStringLiteral("/dive/%1").arg(logId),
                                QStringLiteral("/dive/%1/edit").arg(logId),
                                QStringLiteral("/dive/%1/delete").arg(logId)}) {
        const web::WebResponse page = fixture.get(token, path);
        const QString html = QString::fromUtf8(page.body);
        QCOMPARE(page.status, 200);
        QVERIFY2(!html.contains(QLatin1String("<script")), qPrintable(path));
        QVERIFY2(path.contains(QLatin1String("delete")) ||
                     html.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")),
                 qPrintable(path));
        QVERIFY(page.header(QStringLiteral("Content-Security-Policy"))
                    .contains(QLatin1String("default-src 'none'")));
    }
    // The search text goes back into the search box as text.
    const web::WebResponse search =
        fixture.get({}, QStringLiteral("/catalogue"), {{QStringLiteral("q"), "\"><b>x"}});
    QVERIFY(
        QString::fromUtf8(search.body).contains(QLatin1String("value=\"&quot;&gt;&lt;b&gt;x\"")));
}

// An invalid dive comes back as a 400 page with the problem and the typed values, still escaped,
// and is not saved.
void TestWeb::invalidDiveIsShownBackNotSaved()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    const QString token = fixture.signIn(QStringLiteral("alex"));
    QMap<QString, QString> fields = fnGoodDive();
    fields.insert(QStringLiteral("csrf"), fixture.csrfOf(token));
    fields.insert(QStringLiteral("Log_Date"), QString());
    fields.insert(QStringLiteral("Log_Buddy"), QStringLiteral("Kim & Lou"));
    const web::WebResponse answer = fixture.post(token, QStringLiteral("/dive/new"), fields);
    QCOMPARE(answer.status, 400);
    const QString html = QString::fromUtf8(answer.body);
    QVERIFY(html.contains(QLatin1String("Please enter dive date.")));
    QVERIFY(html.contains(QLatin1String("value=\"Kim &amp; Lou\""))); // typed values kept
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog")), 0);
    // The database checks again whatever reaches it.
    QCOMPARE(thrownKind([&] {
                 QVariantList values = goodValues();
                 values[10] = QString(51, QLatin1Char('b'));
                 fixture.store().addLog(token, values);
             }),
             web::WebError::Kind::Invalid);
}

void TestWeb::profileShowsQualificationsReadOnly()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    const int other = fixture.addDiver(QStringLiteral("bo"));
    // Adds a qualification for a diver with a fixed number, date and the given centre.
    const auto qualify = [&](int who, int qualification, const QString &centre) {
        fixture.central().adminExec(
            QStringLiteral("INSERT INTO tblDiverQualification (Diver_ID, Qualification_ID, "
                           "DiverQualification_Number, DiverQualification_Certificate_Date, "
                           "DiverQualification_Centre_Name) VALUES (:diver, :qualification, "
                           "'A-1', '2019-07-14', :centre)"),
            {{QStringLiteral("diver"), who},
             {QStringLiteral("qualification"), qualification},
             {QStringLiteral("centre"), centre}});
    };
    // The centre name holds markup characters, to check they are escaped on the page.
    qualify(diver, 2, QStringLiteral("Reef & <Wreck> Divers"));
    qualify(other, 1, QStringLiteral("Somebody Else's Centre"));
    // A qualification an installation deleted stays as a tombstone, never shown.
    qualify(diver, 3, QStringLiteral("Deleted Centre"));
    fixture.central().adminExec(QStringLiteral("UPDATE tblDiverQualification SET "
                                               "DiverQualification_Deleted = true WHERE "
                                               "Qualification_ID = 3"));
    const QString token = fixture.signIn(QStringLiteral("alex"));
    const web::WebResponse page = fixture.get(token, QStringLiteral("/profile"));
    QCOMPARE(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    QVERIFY(html.contains(QLatin1String("alex@example.org")));
    QVERIFY(html.contains(QLatin1String("Open Water Diver")));
    QVERIFY(html.contains(QLatin1String("2019-07-14")));
    QVERIFY(html.contains(QLatin1String("Reef &amp; &lt;Wreck&gt; Divers")));
    QVERIFY(!html.contains(QLatin1String("Somebody Else")));
    QVERIFY(!html.contains(QLatin1String("Deleted Centre")));
    // Nothing on the page changes the profile: its only form is the menu's log out.
    QCOMPARE(html.count(QLatin1String("<form")), 1);
    QCOMPARE(fixture
                 .post(token, QStringLiteral("/profile"),
                       {{QStringLiteral("csrf"), fixture.csrfOf(token)}})
                 .status,
             404);
}

// kind is what the reviewers' form sends; table is the table the submission goes into, with "_NEW"
// added for its queue.
void TestWeb::reviewersAcceptAndReject_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::newRow("dive site") << "location"
                               << "tblLocation";
    QTest::newRow("region") << "region"
                            << "tblRegion";
}

void TestWeb::reviewersAcceptAndReject()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    // The account added with true is the one this case expects to be allowed to decide; the other
    // gets 403.
    fixture.addDiver(QStringLiteral("rita"), true);
    fixture.addDiver(QStringLiteral("alex"));
    TestCentral &central = fixture.central();
    // Inserts a dive site or region with an author name holding markup, and queues it in the
    // table's _NEW list; returns the new id.
    const auto submit = [&](const QString &name) {
        int id = 0;
        if (kind == QLatin1String("location")) {
            id = central
                     .adminValue(QStringLiteral("INSERT INTO tblLocation (Location_Name, "
                                                "Location_Author_Name, Location_Overview) "
                                                "VALUES (:name, 'Alex <Diver>', 'Coral garden') "
                                                "RETURNING Location_ID"),
                                 {{QStringLiteral("name"), name}})
                     .toInt();
            // A dive site is also linked to a region, whose name the reviewers' list shows.
            central.adminExec(QStringLiteral("INSERT INTO tblLocationRegion VALUES (:id, 67)"),
                              {{QStringLiteral("id"), id}});
        } else {
            id = central
                     .adminValue(QStringLiteral("INSERT INTO tblRegion (Region_Name, Country_ID, "
                                                "Region_Author_Name, Region_Overview) VALUES "
                                                "(:name, 66, 'Alex <Diver>', 'Coral garden') "
                                                "RETURNING Region_ID"),
                                 {{QStringLiteral("name"), name}})
                     .toInt();
        }
        central.adminExec(QStringLiteral("INSERT INTO %1_NEW VALUES (:id)").arg(table),
                          {{QStringLiteral("id"), id}});
        return id;
    };
    const int kept = submit(QStringLiteral("Shaab Samadai"));
    const int dropped = submit(QStringLiteral("Nowhere Reef"));

    const QString alex = fixture.signIn(QStringLiteral("alex"));
    // The diver without the right gets 403 both for the list and for a decision.
    QCOMPARE(fixture.get(alex, QStringLiteral("/review")).status, 403);
    QCOMPARE(fixture
                 .post(alex, QStringLiteral("/review"),
                       {{QStringLiteral("csrf"), fixture.csrfOf(alex)},
                        {QStringLiteral("kind"), kind},
                        {QStringLiteral("id"), QString::number(kept)},
                        {QStringLiteral("decision"), QStringLiteral("accept")}})
                 .status,
             403);

    const QString rita = fixture.signIn(QStringLiteral("rita"));
    const QString list = QString::fromUtf8(fixture.get(rita, QStringLiteral("/review")).body);
    QVERIFY(list.contains(QLatin1String("Shaab Samadai")));
    QVERIFY(list.contains(QLatin1String("Alex &lt;Diver&gt;")));
    QVERIFY(list.contains(kind == QLatin1String("location") ? QLatin1String("Marsa Alam")
                                                            : QLatin1String("Egypt")));
    const auto decide = [&](int id, const char *decision) {
        return fixture.post(rita, QStringLiteral("/review"),
                            {{QStringLiteral("csrf"), fixture.csrfOf(rita)},
                             {QStringLiteral("kind"), kind},
                             {QStringLiteral("id"), QString::number(id)},
                             {QStringLiteral("decision"), QLatin1String(decision)}});
    };
    // Each decision redirects with what happened: accept, reject, and "gone" for a second decision
    // on an entry already decided.
    QCOMPARE(decide(kept, "accept").header(QStringLiteral("Location")),
             QStringLiteral("/review?done=accept"));
    QCOMPARE(decide(dropped, "reject").header(QStringLiteral("Location")),
             QStringLiteral("/review?done=reject"));
    QCOMPARE(decide(kept, "reject").header(QStringLiteral("Location")),
             QStringLiteral("/review?done=gone"));
    // The queue is empty, the accepted entry remains and the rejected one is removed; table.mid(3)
    // drops "tbl" to name the id column, "tblRegion" giving Region_ID.
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM %1_NEW").arg(table)), 0);
    QCOMPARE(
        fixture.count(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2_ID = :id").arg(table, table.mid(3)),
            {{QStringLiteral("id"), kept}}),
        1);
    QCOMPARE(
        fixture.count(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2_ID = :id").arg(table, table.mid(3)),
            {{QStringLiteral("id"), dropped}}),
        0);
    // The accepted site is in the public catalogue now.
    QVERIFY(
        QString::fromUtf8(
            fixture.get({}, QStringLiteral("/catalogue"), {{QStringLiteral("q"), "Samadai"}}).body)
            .contains(QLatin1String("Shaab Samadai")));
}

// Each row adds text to one place in a request; 400 means refused, 303 saved. QStringLiteral keeps
// an embedded NUL, which a plain string literal would end at.
void TestWeb::controlCharactersAreRefused_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::newRow("NUL in the login name") << "name" << QStringLiteral("alex\u0000x") << 400;
    QTest::newRow("control character in the password") << "password"
                                                       << "Sea\x01" << 400;
    QTest::newRow("escape in a dive's buddy") << "Log_Buddy"
                                              << "Sam\x1b[31m" << 400;
    QTest::newRow("NUL in the observations")
        << "Log_Observations" << QStringLiteral("a\u0000b") << 400;
    QTest::newRow("DEL in the observations") << "Log_Observations"
                                             << "a\x7f" << 400;
    QTest::newRow("NUL in the session cookie") << "cookie" << QStringLiteral("\u0000") << 400;
    QTest::newRow("NUL in a field's name") << "field name" << QStringLiteral("\u0000") << 400;
    // Tabs and line breaks are the control characters allowed, and only in the observations row
    // shown here.
    QTest::newRow("tabs and line breaks in the observations are kept")
        << "Log_Observations"
        << "Turtle\tShark\nRay" << 303;
}

void TestWeb::controlCharactersAreRefused()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(int, status);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    const QString token = fixture.signIn(QStringLiteral("alex"));
    web::WebRequest request;
    // For the name and password rows the text is appended to that field of a valid login request;
    // the others build a valid dive form and put the text into the session cookie, a field's name
    // or a field's value.
    if (where == QLatin1String("name") || where == QLatin1String("password")) {
        request = fixture.loginRequest(QStringLiteral("alex"), password);
        request.params[where] += text;
    } else {
        request.method = QStringLiteral("POST");
        request.path = QStringLiteral("/dive/new");
        request.params = fnGoodDive();
        request.params.insert(QStringLiteral("csrf"), fixture.csrfOf(token));
        request.cookies.insert(web::sessionCookieName, token);
        if (where == QLatin1String("cookie"))
            request.cookies[web::sessionCookieName] += text;
        else if (where == QLatin1String("field name"))
            request.params.insert(QStringLiteral("Log_Buddy") + text, QStringLiteral("Sam"));
        else
            request.params.insert(where, text);
    }
    // Refused before anything reaches the database, or the log.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const web::WebResponse answer = fixture.site().handle(request);
    QCOMPARE(answer.status, status);
    if (status == 400) {
        QVERIFY(QString::fromUtf8(answer.body).contains(QLatin1String("control characters")));
        QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog")), 0);
        // A refused request saves nothing and sets no session cookie.
        QVERIFY(fnSetCookie(answer, web::sessionCookieName).isEmpty());
    } else {
        // The accepted observations are stored exactly, tab and newline included.
        QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog WHERE "
                                              "Log_Observations = :text"),
                               {{QStringLiteral("text"), text}}),
                 1);
    }
}

// At the store itself, a NUL in a session token, a password or a dive value throws Invalid without
// a warning; nothing is saved and the real session still works.
void TestWeb::storeNeverSendsANul()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    const QString token = fixture.signIn(QStringLiteral("alex"));
    web::WebStore &store = fixture.store();
    // The driver writes values into the statement's text, which a NUL would cut short: the
    // server's complaint would quote the statement, token and all.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QCOMPARE(thrownKind([&] { store.session(token + QChar(0)); }), web::WebError::Kind::Invalid);
    QCOMPARE(
        thrownKind([&] { store.login(QStringLiteral("alex"), password + QChar(0), "192.0.2.1"); }),
        web::WebError::Kind::Invalid);
    QVariantList values = goodValues();
    values[10] = QString(QStringLiteral("Sam") + QChar(0));
    QCOMPARE(thrownKind([&] { store.addLog(token, values); }), web::WebError::Kind::Invalid);
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog")), 0);
    QVERIFY(store.session(token));
}

// Each use of a session moves its end forward, but never past a day after the login; once that day
// is over the session has ended whatever its end column says.
void TestWeb::sessionsEndADayAfterLogin()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    web::WebStore &store = fixture.store();
    const QString token = fixture.signIn(QStringLiteral("alex"));
    // In use all day: each request moves the end, but never past a day after the login.
    fixture.central().adminExec(QStringLiteral(
        "UPDATE tblWebSession SET Session_Created = localtimestamp - interval '1 day' + "
        "interval '10 minutes', Session_Expires = localtimestamp + interval '1 minute'"));
    QVERIFY(store.session(token));
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblWebSession WHERE "
                                          "Session_Expires > localtimestamp + interval '5 minutes' "
                                          "AND Session_Expires <= Session_Created + "
                                          "interval '1 day'")),
             1);
    // A day after the login it has ended, whatever its end says.
    fixture.central().adminExec(QStringLiteral(
        "UPDATE tblWebSession SET Session_Created = localtimestamp - interval '1 day' - "
        "interval '1 second', Session_Expires = localtimestamp + interval '1 hour'"));
    QVERIFY(!store.session(token));
    QCOMPARE(thrownKind([&] { store.logPage(token, QStringLiteral("Log_Date"), false, 1, 25); }),
             web::WebError::Kind::SessionEnded);
    QCOMPARE(fixture.get(token, QStringLiteral("/logbook")).header(QStringLiteral("Location")),
             QStringLiteral("/login"));
}

// Each row alters the login form the site gave before it is sent; the rows other than the first
// and "second form" must be refused.
void TestWeb::loginNeedsAFormOfThisSite_data()
{
    QTest::addColumn<QString>("change"); // to the form as the site gave it; empty: none
    QTest::newRow("the site's form") << "";
    QTest::newRow("cookie and token chosen by someone else") << "planted";
    QTest::newRow("token of another form") << "other form";
    QTest::newRow("form sent twice") << "sent twice";
    QTest::newRow("another form opened meanwhile in the same browser") << "second form";
}

void TestWeb::loginNeedsAFormOfThisSite()
{
    QFETCH(QString, change);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    web::WebRequest login = fixture.loginRequest(QStringLiteral("alex"), password);
    // A cookie and token both chosen outside the site, the same 64 characters.
    if (change == QLatin1String("planted")) {
        login.cookies.insert(web::loginCookieName, QString(64, QLatin1Char('a')));
        login.params.insert(QStringLiteral("csrf"), QString(64, QLatin1Char('a')));
    } else if (change == QLatin1String("other form")) {
        login.params.insert(
            QStringLiteral("csrf"),
            fixture.loginRequest(QStringLiteral("alex"), password).param(QStringLiteral("csrf")));
    } else if (change == QLatin1String("sent twice")) {
        // The first sending signs in; the one sent below is the same form again.
        QCOMPARE(fixture.site().handle(login).status, 303);
    } else if (change == QLatin1String("second form")) {
        // Opening the login page again with the same cookie gives a new form but keeps the cookie,
        // and the first form still works.
        web::WebRequest again;
        again.path = QStringLiteral("/login");
        again.cookies = login.cookies;
        const web::WebResponse second = fixture.site().handle(again);
        QCOMPARE(second.status, 200);
        QVERIFY(fnSetCookie(second, web::loginCookieName).isEmpty()); // the same cookie serves
    }
    const web::WebResponse answer = fixture.site().handle(login);
    if (change.isEmpty() || change == QLatin1String("second form")) {
        QCOMPARE(answer.status, 303);
        QVERIFY(!fnSetCookie(answer, web::sessionCookieName).isEmpty());
        return;
    }
    // A refusal answers 400 with the expired message, no session cookie, and a new login cookie
    // whose value differs from the old one.
    QCOMPARE(answer.status, 400);
    QVERIFY(QString::fromUtf8(answer.body).contains(QLatin1String("The login form had expired")));
    QVERIFY(fnSetCookie(answer, web::sessionCookieName).isEmpty());
    // The refusal comes with a new form, under a new cookie.
    QVERIFY(!fnSetCookie(answer, web::loginCookieName).contains(login.cookies.first()));
    // Only the first sending of the twice-sent form left a session.
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblWebSession")),
             change == QLatin1String("sent twice") ? 1 : 0);
}

// LoginTokens signs with its key: a pair from one key is refused by another, at the very end of
// its lifetime, with its end changed, or with a cookie not its own.
void TestWeb::loginTokensEndAndServeOnce()
{
    const QDateTime given = QDateTime::currentDateTimeUtc();
    const QByteArray key(32, 'k');
    web::LoginTokens tokens(key);
    const web::LoginTokens::Pair pair = tokens.give({}, given);
    const int lifetime = web::LoginTokens::lifetimeSeconds;
    QVERIFY(!web::LoginTokens(QByteArray(32, 'x')).take(pair.cookie, pair.form, given));
    // At exactly given plus lifetime the pair is already refused.
    QVERIFY(!tokens.take(pair.cookie, pair.form, given.addSecs(lifetime)));
    // The end is part of what is signed: a token cannot be made to live longer.
    QString later = pair.form;
    // Overwrites the first 16 characters with a later end, given plus two lifetimes in seconds as
    // 16 hex digits padded with '0'.
    later.replace(0, 16,
                  QStringLiteral("%1").arg(given.toSecsSinceEpoch() + 2 * lifetime, 16, 16,
                                           QLatin1Char('0')));
    QVERIFY(!tokens.take(pair.cookie, later, given.addSecs(lifetime + 1)));
    QVERIFY(!tokens.take(web::fnRandomToken(), pair.form, given));
    // Another copy of the site with the same key takes it as well.
    QVERIFY(web::LoginTokens(key).take(pair.cookie, pair.form, given.addSecs(lifetime - 1)));
    // This object still takes the pair once, since the other object's take did not count here; its
    // next take of the same pair is refused.
    QVERIFY(tokens.take(pair.cookie, pair.form, given.addSecs(60)));
    QVERIFY(!tokens.take(pair.cookie, pair.form, given.addSecs(61)));
}

// fetchSite is the Sec-Fetch-Site value and origin the Origin header; the site's host is set to
// the one in the same-origin rows.
void TestWeb::formsFromOtherSitesAreRefused_data()
{
    QTest::addColumn<QString>("fetchSite");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same origin") << "same-origin"
                                 << "http://logbook.example" << false;
    QTest::newRow("another site") << "cross-site"
                                  << "https://evil.example" << true;
    // Sec-Fetch-Site other than same-origin refuses even a same-site sender with no Origin.
    QTest::newRow("a sibling site") << "same-site"
                                    << "" << true;
    QTest::newRow("only Origin, this site's") << ""
                                              << "http://logbook.example" << false;
    QTest::newRow("only Origin, another site's") << ""
                                                 << "http://evil.example" << true;
    // Without Sec-Fetch-Site the Origin must match the host; an opaque "null" origin is refused,
    // and a request with neither header passes.
    QTest::newRow("only Origin, opaque") << ""
                                         << "null" << true;
    QTest::newRow("the browser says nothing") << ""
                                              << "" << false;
}

void TestWeb::formsFromOtherSitesAreRefused()
{
    QFETCH(QString, fetchSite);
    QFETCH(QString, origin);
    QFETCH(bool, refused);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    const QString token = fixture.signIn(QStringLiteral("alex"));
    web::WebRequest dive;
    dive.method = QStringLiteral("POST");
    dive.path = QStringLiteral("/dive/new");
    dive.params = fnGoodDive();
    dive.params.insert(QStringLiteral("csrf"), fixture.csrfOf(token));
    dive.cookies.insert(web::sessionCookieName, token);
    // Both carry their right tokens: only where they were sent from differs.
    for (web::WebRequest request : {fixture.loginRequest(QStringLiteral("alex"), password), dive}) {
        request.host = QStringLiteral("logbook.example");
        request.fetchSite = fetchSite;
        request.origin = origin;
        const web::WebResponse answer = fixture.site().handle(request);
        if (refused) {
            QCOMPARE(answer.status, 403);
            QVERIFY(QString::fromUtf8(answer.body).contains(QLatin1String("did not come from")));
            QVERIFY(fnSetCookie(answer, web::sessionCookieName).isEmpty());
        } else {
            QCOMPARE(answer.status, 303);
        }
    }
    // Refused, neither the dive nor a second session exists; allowed, the dive is saved and the
    // login added a session to the fixture's.
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog")), refused ? 0 : 1);
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblWebSession")), refused ? 1 : 2);
}

// Over TLS cookies carry the __Host- prefix, which requires Secure, Path=/ and no Domain, and only
// prefixed cookies are read.
void TestWeb::cookiesOverTlsCarryTheHostPrefix()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    web::WebRequest form;
    form.path = QStringLiteral("/login");
    form.secure = true;
    const QString formCookie =
        fnSetCookie(fixture.site().handle(form), QStringLiteral("__Host-thalassix_login"));
    QVERIFY(formCookie.contains(QLatin1String("; Secure")));
    QVERIFY(formCookie.contains(QLatin1String("; Path=/;")));
    QVERIFY(!formCookie.contains(QLatin1String("Domain"), Qt::CaseInsensitive));

    // A cookie without the prefix may come from a plain-HTTP answer or another host: over
    // TLS it is not read.
    web::WebRequest planted = fixture.loginRequest(QStringLiteral("alex"), password, true);
    const QString formKey = planted.cookies.take(QStringLiteral("__Host-thalassix_login"));
    QVERIFY(!formKey.isEmpty());
    planted.cookies.insert(web::loginCookieName, formKey);
    QCOMPARE(fixture.site().handle(planted).status, 400);

    const web::WebResponse signedIn =
        fixture.site().handle(fixture.loginRequest(QStringLiteral("alex"), password, true));
    QCOMPARE(signedIn.status, 303);
    const QString session = fnSetCookie(signedIn, QStringLiteral("__Host-thalassix_session"));
    QVERIFY(session.endsWith(QLatin1String("; Secure")));
    // Takes the value between the first '=' and the next ';': "name=abc; Path=/" gives "abc".
    const QString token = session.section(QLatin1Char('='), 1).section(QLatin1Char(';'), 0, 0);
    web::WebRequest logbook;
    logbook.path = QStringLiteral("/logbook");
    logbook.secure = true;
    logbook.cookies.insert(web::sessionCookieName, token);
    // The same token under the unprefixed name is not read over TLS, so the logbook redirects to
    // /login.
    QCOMPARE(fixture.site().handle(logbook).header(QStringLiteral("Location")),
             QStringLiteral("/login"));
    logbook.cookies.insert(QStringLiteral("__Host-thalassix_session"), token);
    QCOMPARE(fixture.site().handle(logbook).status, 200);
}

// Each row gives the named proxies, the socket's peer and the X-Forwarded-For and
// X-Forwarded-Proto headers as received, one list entry per header, and the client address and TLS
// flag expected.
void TestWeb::forwardedClient_data()
{
    QTest::addColumn<QStringList>("proxies");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QStringList>("forwardedFor");
    QTest::addColumn<QStringList>("forwardedProto");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("secure");
    const QStringList local{QStringLiteral("127.0.0.1")};
    // With no proxy named, or a peer that is not one, the headers are ignored and the peer is the
    // client.
    QTest::newRow("no proxy named") << QStringList() << "198.51.100.5" << QStringList{"203.0.113.9"}
                                    << QStringList{"https"} << "198.51.100.5" << false;
    QTest::newRow("a peer that is not a named proxy")
        << local << "198.51.100.5" << QStringList{"203.0.113.9"} << QStringList{"https"}
        << "198.51.100.5" << false;
    QTest::newRow("named proxy") << local << "127.0.0.1" << QStringList{"203.0.113.9"}
                                 << QStringList{"https"} << "203.0.113.9" << true;
    // The list is read from the right: the first entry that is not a named proxy is the client,
    // and anything further left is ignored.
    QTest::newRow("what the client wrote itself is skipped")
        << local << "127.0.0.1" << QStringList{"192.0.2.66, 203.0.113.9"} << QStringList()
        << "203.0.113.9" << false;
    QTest::newRow("a chain of named proxies")
        << QStringList{"127.0.0.1", "10.0.0.0/8"} << "127.0.0.1"
        << QStringList{"192.0.2.66, 203.0.113.9, 10.1.2.3"} << QStringList{"https"} << "203.0.113.9"
        << true;
    // Headers given twice are read as one list in their order, so the last protocol given counts.
    QTest::newRow("headers given twice")
        << local << "127.0.0.1" << QStringList{"192.0.2.66", "203.0.113.9"}
        << QStringList{"http", "https"} << "203.0.113.9" << true;
    // When every entry is a named proxy the leftmost one is taken.
    QTest::newRow("only named proxies")
        << QStringList{"127.0.0.1", "10.0.0.0/8"} << "127.0.0.1" << QStringList{"10.0.0.7"}
        << QStringList() << "10.0.0.7" << false;
    QTest::newRow("named proxy without the header")
        << local << "127.0.0.1" << QStringList() << QStringList() << "127.0.0.1" << false;
    // An entry that is not an address makes the whole header count for nothing, leaving the peer
    // as the client.
    QTest::newRow("not an address") << local << "127.0.0.1" << QStringList{"203.0.113.9, <script>"}
                                    << QStringList() << "127.0.0.1" << false;
    QTest::newRow("IPv6") << QStringList{"::1"} << "::1" << QStringList{"2001:db8::7"}
                          << QStringList() << "2001:db8::7" << false;
    // An IPv4 peer written in IPv6-mapped form still matches a named IPv4 proxy.
    QTest::newRow("IPv4 peer of an IPv6 socket")
        << local << "::ffff:127.0.0.1" << QStringList{"203.0.113.9"} << QStringList()
        << "203.0.113.9" << false;
    // The protocol is the nearest proxy's, the last entry: "https, http" gives plain HTTP.
    QTest::newRow("the nearest proxy's protocol")
        << local << "127.0.0.1" << QStringList() << QStringList{"https, http"} << "127.0.0.1"
        << false;
}

void TestWeb::forwardedClient()
{
    QFETCH(QStringList, proxies);
    QFETCH(QString, peer);
    QFETCH(QStringList, forwardedFor);
    QFETCH(QStringList, forwardedProto);
    QFETCH(QString, address);
    QFETCH(bool, secure);
    // The proxy list may hold single addresses and ranges; a list it cannot read gives no value
    // and fails the row.
    const std::optional<web::TrustedProxies> trusted =
        web::TrustedProxies::fromList(proxies, nullptr);
    QVERIFY(trusted);
    const web::ForwardedClient client =
        web::fnForwardedClient(*trusted, peer, forwardedFor, forwardedProto);
    QCOMPARE(client.address, address);
    QCOMPARE(client.secure, secure);
}

QTEST_GUILESS_MAIN(TestWeb)
#include "tst_web.moc"
