#include "webfixture.h"

#include "site/diveform.h"

#include <QRegularExpression>
#include <QTest>

#include <limits>

using namespace webtest;

namespace {

const QString changedElsewhere =
    QStringLiteral("This dive has been changed elsewhere since this page showed it. Its current "
                   "version is shown: make your change again.");
const QString noSuchDive = QStringLiteral("There is no such dive in your logbook.");
const QString noRevision = QStringLiteral("does not say which version of the dive it showed");

QString html(const web::WebResponse &page)
{
    return QString::fromUtf8(page.body);
}

// The revision the page's form carries; empty when it carries none.
QString revisionIn(const web::WebResponse &page)
{
    static const QRegularExpression field(
        QStringLiteral("name=\"Log_Revision\" value=\"([^\"]*)\""));
    return field.match(html(page)).captured(1);
}

// Where the page's dive form is sent.
QString formAction(const web::WebResponse &page)
{
    static const QRegularExpression form(
        QStringLiteral("<form method=\"post\" action=\"(/dive/[^\"]+)\""));
    return form.match(html(page)).captured(1);
}

QMap<QString, QString> diveWithBuddy(const QString &buddy)
{
    QMap<QString, QString> fields = fnGoodDive();
    fields.insert(QStringLiteral("Log_Buddy"), buddy);
    return fields;
}

// What a browser sends from the page: the typed fields (none for a deletion), the session's
// token and the revision the page carries, if any.
web::WebResponse submit(WebFixture &fixture, const QString &token, const web::WebResponse &page,
                        QMap<QString, QString> fields)
{
    fields.insert(QStringLiteral("csrf"), fixture.csrfOf(token));
    if (!revisionIn(page).isEmpty())
        fields.insert(web::revisionField, revisionIn(page));
    return fixture.post(token, formAction(page), fields);
}

} // namespace

// The dive forms carry the revision of the dive their page showed; a save or a deletion sent
// from a page older than the dive is refused, the current version shown with what was typed.
class TestWebRevision : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void revisionFieldIsReadStrictly_data();
    void revisionFieldIsReadStrictly();
    void staleFormsAreRefused_data();
    void staleFormsAreRefused();
    void formsWithoutARevisionAreRefused_data();
    void formsWithoutARevisionAreRefused();
    void formShownAgainKeepsTheRevisionItShowed();
};

void TestWebRevision::revisionFieldIsReadStrictly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("revision"); // 0: refused
    const qint64 largest = std::numeric_limits<qint64>::max();
    QTest::newRow("first") << "1" << qint64(1);
    QTest::newRow("largest") << QString::number(largest) << largest;
    QTest::newRow("missing") << QString() << qint64(0);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("negative") << "-7" << qint64(0);
    QTest::newRow("plus sign") << "+7" << qint64(0);
    QTest::newRow("space before") << " 7" << qint64(0);
    QTest::newRow("space after") << "7 " << qint64(0);
    QTest::newRow("fraction") << "7.0" << qint64(0);
    QTest::newRow("letters after") << "7abc" << qint64(0);
    QTest::newRow("hexadecimal") << "0x7" << qint64(0);
    QTest::newRow("past the largest") << "9223372036854775808" << qint64(0);
    QTest::newRow("other digits") << QStringLiteral("\u0667") << qint64(0);
}

void TestWebRevision::revisionFieldIsReadStrictly()
{
    QFETCH(QString, text);
    QFETCH(qint64, revision);
    QCOMPARE(web::fnShownRevision(text).value_or(0), revision);
}

void TestWebRevision::staleFormsAreRefused_data()
{
    QTest::addColumn<QString>("first");  // what the first browser does: edit or delete
    QTest::addColumn<QString>("second"); // what the second does from its older page
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("edit after edit") << "edit"
                                     << "edit" << 409 << changedElsewhere;
    QTest::newRow("delete after edit") << "edit"
                                       << "delete" << 409 << changedElsewhere;
    QTest::newRow("edit after delete") << "delete"
                                       << "edit" << 404 << noSuchDive;
}

void TestWebRevision::staleFormsAreRefused()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, status);
    QFETCH(QString, message);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    const int logId = fixture.addDive(diver, 1, 0, QStringLiteral("Sam"));
    // The laptop's and the desktop's browser, both signed in as the diver.
    const QString laptop = fixture.signIn(QStringLiteral("alex"));
    const QString desktop = fixture.signIn(QStringLiteral("alex"));
    const web::WebResponse laptopPage =
        fixture.get(laptop, QStringLiteral("/dive/%1/%2").arg(logId).arg(first));
    const web::WebResponse desktopPage =
        fixture.get(desktop, QStringLiteral("/dive/%1/%2").arg(logId).arg(second));
    QCOMPARE(revisionIn(laptopPage), fixture.revision(logId));
    QCOMPARE(revisionIn(desktopPage), fixture.revision(logId));

    const bool firstEdits = first == QLatin1String("edit");
    const bool secondEdits = second == QLatin1String("edit");
    QCOMPARE(submit(fixture, laptop, laptopPage,
                    firstEdits ? diveWithBuddy(QStringLiteral("Kim")) : QMap<QString, QString>())
                 .status,
             303);
    const QString afterFirst = fixture.diveState(logId);

    const QMap<QString, QString> typed =
        secondEdits ? diveWithBuddy(QStringLiteral("Lou & Max")) : QMap<QString, QString>();
    const web::WebResponse refused = submit(fixture, desktop, desktopPage, typed);
    QCOMPARE(refused.status, status);
    QVERIFY2(
        html(refused).contains(
            QStringLiteral("<p class=\"error\" role=\"alert\">%1</p>").arg(web::fnHtml(message))),
        qPrintable(html(refused)));
    QCOMPARE(fixture.diveState(logId), afterFirst);
    if (firstEdits) // the dive's current version, read anew
        QVERIFY(html(refused).contains(QLatin1String("<dt>Buddy</dt><dd>Kim</dd>")));
    if (secondEdits) // what the diver typed stays in the form
        QVERIFY(html(refused).contains(QLatin1String("value=\"Lou &amp; Max\"")));

    // The form of the refusal page saves: over the current version, or as a new dive when
    // the dive is gone.
    QCOMPARE(submit(fixture, desktop, refused, typed).status, 303);
    if (!secondEdits)
        QCOMPARE(fixture.count(QStringLiteral("SELECT Log_Sync_Status FROM tblLog "
                                              "WHERE Log_ID = :id"),
                               {{QStringLiteral("id"), logId}}),
                 3);
    else
        QCOMPARE(
            fixture.count(QStringLiteral("SELECT count(*) FROM tblLog WHERE Log_Buddy = "
                                         "'Lou & Max' AND Log_Sync_Status <> 3 AND "
                                         "(Log_ID = :id) = :same"),
                          {{QStringLiteral("id"), logId}, {QStringLiteral("same"), firstEdits}}),
            1);
}

void TestWebRevision::formsWithoutARevisionAreRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("revision"); // a null text: no field at all
    QTest::newRow("edit, no field") << "edit" << QString();
    QTest::newRow("edit, empty") << "edit"
                                 << "";
    QTest::newRow("edit, garbled") << "edit"
                                   << "12abc";
    QTest::newRow("delete, no field") << "delete" << QString();
    QTest::newRow("delete, zero") << "delete"
                                  << "0";
    QTest::newRow("delete, garbled") << "delete"
                                     << "-1";
}

void TestWebRevision::formsWithoutARevisionAreRefused()
{
    QFETCH(QString, action);
    QFETCH(QString, revision);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    const int logId = fixture.addDive(diver, 1, 0, QStringLiteral("Sam"));
    const QString token = fixture.signIn(QStringLiteral("alex"));
    const QString before = fixture.diveState(logId);
    QMap<QString, QString> fields = action == QLatin1String("edit")
                                        ? diveWithBuddy(QStringLiteral("Kim"))
                                        : QMap<QString, QString>();
    fields.insert(QStringLiteral("csrf"), fixture.csrfOf(token));
    if (!revision.isNull())
        fields.insert(web::revisionField, revision);
    const web::WebResponse refused =
        fixture.post(token, QStringLiteral("/dive/%1/%2").arg(logId).arg(action), fields);
    QCOMPARE(refused.status, 400);
    QVERIFY(html(refused).contains(noRevision));
    QVERIFY(html(refused).contains(QLatin1String("<dt>Buddy</dt><dd>Sam</dd>")));
    QCOMPARE(fixture.diveState(logId), before);
    // The page offers the form again with the revision it shows.
    QCOMPARE(revisionIn(refused), fixture.revision(logId));
}

void TestWebRevision::formShownAgainKeepsTheRevisionItShowed()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    const int logId = fixture.addDive(diver, 1, 0, QStringLiteral("Sam"));
    const QString token = fixture.signIn(QStringLiteral("alex"));
    const web::WebResponse page = fixture.get(token, QStringLiteral("/dive/%1/edit").arg(logId));
    const QString shown = revisionIn(page);
    // The dive changes elsewhere while the diver types a date the form does not take.
    const QString other = fixture.signIn(QStringLiteral("alex"));
    QCOMPARE(submit(fixture, other, fixture.get(other, QStringLiteral("/dive/%1/edit").arg(logId)),
                    diveWithBuddy(QStringLiteral("Kim")))
                 .status,
             303);
    QMap<QString, QString> typed = diveWithBuddy(QStringLiteral("Lou"));
    typed.insert(QStringLiteral("Log_Date"), QStringLiteral("2024-02-30"));
    const web::WebResponse problems = submit(fixture, token, page, typed);
    QCOMPARE(problems.status, 400);
    // The form shown again still names the version the diver saw, so the next save is refused
    // rather than made over the change they have not seen.
    QCOMPARE(revisionIn(problems), shown);
    typed.insert(QStringLiteral("Log_Date"), QStringLiteral("2024-02-28"));
    QCOMPARE(submit(fixture, token, problems, typed).status, 409);
}

QTEST_GUILESS_MAIN(TestWebRevision)
#include "tst_webrevision.moc"
