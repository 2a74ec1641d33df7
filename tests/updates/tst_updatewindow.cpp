/*
 * Tests the update check as the program runs it, and the download window. subRunUpdateCheck reads
 * the central tblVersion through the local database's remote connection, asks or tells the user
 * through db.dialogs, hands a newer offer to the showUpdateWindow callback and, when that returns
 * true, passes the launcher path and program folder to startLauncher. The tests replace both
 * callbacks to record what happens. TfrmWebUpdate is driven by calling cmdOKClick directly and
 * reading its text, gauge and folders. The last test joins a real central database, the local FTP
 * server and the built launcher and installer.
 */
#include "common/testdatabase.h"
#include "sync/testcentral.h"
#include "testarchives.h"
#include "testftpserver.h"

#include "foundation/queries.h"
#include "foundation/versions.h"
#include "platform/daytime.h"
#include "updates/updatemessages.h"
#include "updates/versioncheck.h"
#include "updates/widgets/frmwebupdate.h"
#include "updates/widgets/updatecheck.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The update check against the internet logbook and the update window.
class TestUpdateWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data();
    void check();
    void windowBeforeAndAfterAFailedDownload_data();
    void windowBeforeAndAfterAFailedDownload();
    void checkDownloadAndInstallEndToEnd();
};

namespace {

QVariant local(const QString &sql)
{
    QSqlQuery query = foundation::fnLocalRows(sql);
    return query.next() ? query.value(0) : QVariant();
}

// A missing file gives an empty array, so polling for the started file works before the file
// exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in program: a script that says which one it is when started, with our version
// marker in a comment at its end.
QByteArray programScript(const QString &startedFile, const QByteArray &which,
                         const QByteArray &version)
{
    // The marker comes after exit 0, so the shell never reaches it, while the version lookup still
    // finds it at the end of the file.
    return "#!/bin/sh\necho " + which + " > '" + QFile::encodeName(startedFile) +
           "'\nexit 0\n#@@THALASSIX" + "-VERSION@@:" + version;
}

void writeProgram(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Owner read, write and execute, so the script can be started directly.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

void TestUpdateWindow::check_data()
{
    QTest::addColumn<QString>("centralVersion"); // empty: the server cannot be reached
    QTest::addColumn<bool>("interactive");
    // Only rows that expect a question queue an answer for the dialog to consume.
    QTest::addColumn<int>("answer"); // -1 no question expected, 0 No, 1 Yes
    QTest::addColumn<bool>("windowOk");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("launched");
    const QStringList failed{QString::fromLatin1(updates::msgCheckFailed)};
    const QStringList asked{QString::fromLatin1(updates::msgAskDownload)};
    // The program folder holds no stamped program: its local version is 0.0.0.0.
    QTest::newRow("up to date, interactive")
        << "0.0.0.0" << true << -1 << false
        << QStringList{QString::fromLatin1(updates::msgUpToDate)} << false << false;
    // An automatic check that finds nothing newer says nothing.
    QTest::newRow("up to date, automatic")
        << "0.0.0.0" << false << -1 << false << QStringList() << false << false;
    // An interactive check opens the window without asking; windowOk false stands for a cancelled
    // window, so nothing is launched.
    QTest::newRow("newer, interactive, cancelled")
        << "2.1.0.0" << true << -1 << false << QStringList() << true << false;
    QTest::newRow("newer, interactive, downloaded")
        << "2.1.0.0" << true << -1 << true << QStringList() << true << true;
    // An automatic check asks first, and No means no window is opened.
    QTest::newRow("newer, automatic, No")
        << "2.1.0.0" << false << 0 << false << asked << false << false;
    QTest::newRow("newer, automatic, Yes")
        << "2.1.0.0" << false << 1 << true << asked << true << true;
    // A version that is not a number is reported only when the check is interactive.
    QTest::newRow("not a number, interactive")
        << "2.x.0.0" << true << -1 << false << failed << false << false;
    QTest::newRow("not a number, automatic")
        << "2.x.0.0" << false << -1 << false << QStringList() << false << false;
    // An empty version selects a connection string to port 1, where nothing listens, so the
    // central database is never reached.
    QTest::newRow("no server, interactive")
        << QString() << true << -1 << false << failed << false << false;
    QTest::newRow("no server, automatic")
        << QString() << false << -1 << false << QStringList() << false << false;
}

void TestUpdateWindow::check()
{
    QFETCH(QString, centralVersion);
    QFETCH(bool, interactive);
    QFETCH(int, answer);
    QFETCH(bool, windowOk);
    QFETCH(QStringList, told);
    QFETCH(bool, windowShown);
    QFETCH(bool, launched);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    server.adminExec(QStringLiteral("DELETE FROM tblVersion"));
    server.adminExec(
        QStringLiteral("INSERT INTO tblVersion (Version_Program_Name, Version_Program_FileName, "
                       "Version_Number, Version_FTP_Server, Version_FTP_User, "
                       "Version_FTP_Password, Version_FTP_Folder) VALUES ('Thalassix', "
                       "'thalassix', :v, '127.0.0.1', 'upd', 'pw', '/updates')"),
        {{QStringLiteral("v"), centralVersion}});
    TestDatabase db;
    foundation::DatabaseSettings settings = db.defaultSettings();
    settings.remoteConnectionString =
        centralVersion.isEmpty() ? QStringLiteral("host=127.0.0.1 port=1 dbname=none user=none")
                                 : server.sharedString();
    db.open(settings);
    // Writing an old value first lets the final check prove that this attempt stored today's day.
    QVERIFY(foundation::fnExecSQL(QStringLiteral("UPDATE tblSystem SET System_Last_Update = 1")));
    if (answer >= 0)
        db.dialogs.queueAnswer(answer == 1);

    QTemporaryDir program;
    updates::TUpdateCheck check;
    check.programFolder = program.path();
    check.folders = {program.filePath(QStringLiteral("webupdate")),
                     program.filePath(QStringLiteral("temp"))};
    int windows = 0;
    QStringList launches;
    // Returns true only when the offer carries the central password and version, so a wrong offer
    // acts like a cancel and the launch check fails.
    check.showUpdateWindow = [&](const updates::TUpdateOffer &offer) {
        ++windows;
        return windowOk && offer.source.password == QLatin1String("pw") &&
               offer.version == centralVersion;
    };
    // Records the launcher and folder instead of starting a process.
    check.startLauncher = [&](const QString &launcher, const QString &folder) {
        launches << launcher << folder;
    };
    // Set beforehand, so the check below can be seen to clear it.
    db.context.updateCheckPending = true;
    updates::subRunUpdateCheck(db.context, interactive, check);

    QCOMPARE(db.dialogs.texts(), told);
    QCOMPARE(windows, windowShown ? 1 : 0);
    // The launcher is expected inside pending, given the program folder to install into.
    const QStringList expectedLaunch{check.folders.pending + QStringLiteral("/thupd.exe"),
                                     program.path()};
    QCOMPARE(launches, launched ? expectedLaunch : QStringList());
    QVERIFY(!db.context.updateCheckPending);
    // Every attempt counts, successful or not.
    QCOMPARE(local(QStringLiteral("SELECT System_Last_Update FROM tblSystem")).toDouble(),
             platform::daytime::fromDate(QDate::currentDate()));
}

void TestUpdateWindow::windowBeforeAndAfterAFailedDownload_data()
{
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<QString>("why");
    QTest::addColumn<int>("downloaded");
    // No manifest on the server: nothing may be unpacked.
    QTest::newRow("nothing signed")
        << true << QString::fromLatin1(updates::msgDownloadFailed) << 200000;
    QTest::newRow("no key in this build")
        << false << QString::fromLatin1(updates::msgNotSetUp) << 0;
}

void TestUpdateWindow::windowBeforeAndAfterAFailedDownload()
{
    QFETCH(bool, withKey);
    QFETCH(QString, why);
    QFETCH(int, downloaded);
    TestFtpServer server;
    if (!server.ready())
        QFAIL(qPrintable(server.why()));
    server.putFile(QStringLiteral("webupdate.zip"), QByteArray(200000, 'z'));
    QTemporaryDir dir;
    const updates::TUpdateFolders folders{dir.filePath(QStringLiteral("webupdate")),
                                          dir.filePath(QStringLiteral("temp"))};
    updates::TfrmWebUpdate window({server.source(), QStringLiteral("2.1.0.0")},
                                  withKey ? makeKeyPair().publicKey : QByteArray(),
                                  QStringLiteral("2.0.9.14"), folders);
    window.show();
    QCOMPARE(window.memProgress->toPlainText(),
             QStringLiteral("New program update is available for download\n"
                            "Press 'Download' button to start."));
    QVERIFY(window.cmdOK->isEnabled());

    // The result is checked right after the call, so the whole download and its failure have run
    // by the time it returns.
    window.cmdOKClick();
    // A failed download closes the window as rejected.
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY2(window.memProgress->toPlainText().endsWith(QStringLiteral("\nERROR\n") + why),
             qPrintable(window.memProgress->toPlainText()));
    QCOMPARE(window.sGauge_Detail->value(), downloaded);
    // Neither the pending nor the download folder may remain after a failure.
    QVERIFY(!QFileInfo::exists(folders.pending));
    QVERIFY(!QFileInfo::exists(folders.download));
}

// The check finds a newer program on the internet logbook, the window downloads the signed
// archive over FTP and unpacks it, and the launcher installs it and starts the new program.
void TestUpdateWindow::checkDownloadAndInstallEndToEnd()
{
    TestCentral central;
    REQUIRE_CENTRAL(central);
    TestFtpServer ftp;
    QVERIFY2(ftp.ready(), qPrintable(ftp.why()));
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString started = dir.filePath(QStringLiteral("started"));
    QDir().mkpath(program);
    writeProgram(program + QStringLiteral("/thalassix"), programScript(started, "old", "2.0.9.14"));

    QList<TEntry> entries{{QStringLiteral("thalassix"), programScript(started, "new", "2.1.0.0")}};
    for (const QString &name : {QStringLiteral("thupd.exe"), QStringLiteral("Install_Updates.exe")})
        entries.append({name, readFile(QStringLiteral(THALASSIX_PROGRAM_DIR "/") + name)});
    const QByteArray archive = makeZip(entries);
    const TKeyPair keys = makeKeyPair();
    ftp.putFile(QStringLiteral("webupdate.zip"), archive);
    ftp.putFile(QStringLiteral("webupdate.manifest"),
                releaseManifest(archive, QStringLiteral("2.1.0.0"), keys.secretKey));
    const updates::TFtpSource source = ftp.source();
    central.adminExec(QStringLiteral("DELETE FROM tblVersion"));
    // The central row points at the live FTP server with its own login, so the check's offer leads
    // to real files.
    central.adminExec(
        QStringLiteral("INSERT INTO tblVersion (Version_Program_Name, Version_Program_FileName, "
                       "Version_Number, Version_FTP_Server, Version_FTP_User, "
                       "Version_FTP_Password, Version_FTP_Folder) VALUES ('Thalassix', "
                       "'thalassix', '2.1.0.0', :server, :user, :password, :folder)"),
        {{QStringLiteral("server"), source.server},
         {QStringLiteral("user"), source.user},
         {QStringLiteral("password"), source.password},
         {QStringLiteral("folder"), source.folder}});
    TestDatabase db;
    foundation::DatabaseSettings settings = db.defaultSettings();
    settings.remoteConnectionString = central.sharedString();
    db.open(settings);

    updates::TUpdateCheck check;
    check.programFolder = program;
    // Pending and download folders lie outside the program folder, as an application data folder
    // would.
    check.folders = {dir.filePath(QStringLiteral("appdata/Thalassix/webupdate")),
                     dir.filePath(QStringLiteral("appdata/Thalassix/temp"))};
    check.publicKey = keys.publicKey;
    check.showUpdateWindow = [&](const updates::TUpdateOffer &found) {
        // fnRunningVersion reads the stamp of the installed program, here 2.0.9.14.
        updates::TfrmWebUpdate window(found, keys.publicKey, updates::fnRunningVersion(program),
                                      check.folders);
        // exec blocks in its own event loop, so the click is queued to run once that loop starts.
        QTimer::singleShot(0, &window, [&window] { window.cmdOKClick(); });
        return window.exec() == QDialog::Accepted;
    };
    check.startLauncher = [](const QString &launcher, const QString &folder) {
        // Started detached, so the check returns without waiting while the launcher installs.
        QProcess::startDetached(launcher, {folder});
    };
    updates::subRunUpdateCheck(db.context, true, check);

    QCOMPARE(db.dialogs.texts(), QStringList());
    // Allows up to 20 seconds for the launcher to install and start the new program.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(started), QByteArray("new\n"), 20000);
    // The installed file now carries the new stamp.
    QCOMPARE(foundation::fnFileVersion(program + QStringLiteral("/thalassix")),
             QStringLiteral("2.1.0.0"));
    // The launcher removes pending on its own after the install, so the test polls for it.
    QTRY_VERIFY(!QFileInfo::exists(check.folders.pending));
    QVERIFY(!QFileInfo::exists(check.folders.download));
}

QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
