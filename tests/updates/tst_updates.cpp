#include "common/testdatabase.h"
#include "sync/remoteconnection.h"
#include "sync/testcentral.h"
#include "testarchives.h"
#include "testftpserver.h"

#include "foundation/queries.h"
#include "platform/error.h"
#include "platform/secrets.h"
#include "platform/singleinstance.h"
#include "updates/extraction.h"
#include "updates/installation.h"
#include "updates/signature.h"
#include "updates/updatedownload.h"
#include "updates/updatemessages.h"
#include "updates/versioncheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

namespace {

QString writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A file carrying our version marker, assembled here so the test carries none itself.
QByteArray stampedFile(const QString &version)
{
    return QByteArray("ELF\0padding", 11) + QByteArray("@@THALASSIX") +
           "-VERSION@@:" + version.toLatin1() + '\0';
}

updates::TCentralVersion centralRow(const QString &name, const QString &file, const QString &number)
{
    return {name,
            file,
            number,
            {QStringLiteral("ftp.example.org"), QStringLiteral("upd"), QStringLiteral("ftp-secret"),
             QStringLiteral("/pub")}};
}

QVariant local(const QString &sql)
{
    QSqlQuery query = foundation::fnLocalRows(sql);
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

Q_DECLARE_METATYPE(TEntry)

class TestUpdates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void signature_data();
    void signature();
    void extraction_data();
    void extraction();
    void extractionKeepsSubfoldersAndModes();
    void storeVersions_data();
    void storeVersions();
    void nonNumericVersionChangesNothing();
    void rowsGoneFromTheListStayAndCount();
    void centralVersionsAreRead();
    void download_data();
    void download();
    void damagedSignedArchiveInstallsNothing();
    void installReplacesFilesAndKeepsOthers();
    void launcherInstallsAfterTheProgramEnds();
};

void TestUpdates::signature_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("otherKey");
    QTest::addColumn<int>("signatureBytes");
    QTest::addColumn<bool>("valid");
    const QByteArray archive = makeZip({{QStringLiteral("thupd"), "launcher"}});
    QTest::newRow("signed") << archive << false << int(crypto_sign_BYTES) << true;
    QTest::newRow("altered") << archive + "x" << false << int(crypto_sign_BYTES) << false;
    QTest::newRow("other key") << archive << true << int(crypto_sign_BYTES) << false;
    QTest::newRow("cut signature") << archive << false << 10 << false;
    QTest::newRow("no signature") << archive << false << 0 << false;
}

void TestUpdates::signature()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, otherKey);
    QFETCH(int, signatureBytes);
    QFETCH(bool, valid);
    const TKeyPair keys = makeKeyPair();
    const QByteArray signature =
        sign(makeZip({{QStringLiteral("thupd"), "launcher"}}), keys.secretKey).left(signatureBytes);
    const QByteArray key = otherKey ? makeKeyPair().publicKey : keys.publicKey;
    QCOMPARE(updates::fnSignatureValid(data, signature, key), valid);
    QVERIFY(!updates::fnSignatureValid(data, signature, QByteArray()));
}

void TestUpdates::extraction_data()
{
    QTest::addColumn<QList<TEntry>>("entries");
    QTest::addColumn<bool>("truncate");
    QTest::addColumn<QString>("outsideName");
    const TEntry good{QStringLiteral("thupd"), "launcher"};
    QTest::newRow("climbs out") << QList<TEntry>{good, {QStringLiteral("../x"), "evil"}} << false
                                << QStringLiteral("x");
    QTest::newRow("climbs out inside")
        << QList<TEntry>{good, {QStringLiteral("sub/../../x"), "evil"}} << false
        << QStringLiteral("x");
    QTest::newRow("absolute") << QList<TEntry>{good, {QStringLiteral("ABSOLUTE/x"), "evil"}}
                              << false << QStringLiteral("x");
    QTest::newRow("windows absolute")
        << QList<TEntry>{good, {QStringLiteral("C:\\x"), "evil"}} << false << QString();
    QTest::newRow("symbolic link")
        << QList<TEntry>{good, {QStringLiteral("link"), "../x", true}} << false << QString();
    QTest::newRow("truncated") << QList<TEntry>{good,
                                                {QStringLiteral("Install_Updates"),
                                                 QByteArray(5000, 'i')}}
                               << true << QString();
}

// Nothing of a bad archive is installed, and nothing is written outside the folder.
void TestUpdates::extraction()
{
    QFETCH(QList<TEntry>, entries);
    QFETCH(bool, truncate);
    QFETCH(QString, outsideName);
    QTemporaryDir dir;
    const QString pending = dir.filePath(QStringLiteral("appdata/webupdate"));
    for (TEntry &entry : entries)
        entry.name.replace(QStringLiteral("ABSOLUTE"), dir.path());
    QByteArray archive = makeZip(entries);
    if (truncate)
        archive.chop(archive.size() / 3);
    const QString path = writeFile(dir.filePath(QStringLiteral("webupdate.zip")), archive);

    QVERIFY_THROWS_EXCEPTION(platform::Error, updates::subExtractArchive(path, pending));
    QVERIFY(!QFileInfo::exists(pending));
    if (!outsideName.isEmpty())
        QVERIFY(!QFileInfo::exists(dir.filePath(outsideName)));
}

void TestUpdates::extractionKeepsSubfoldersAndModes()
{
    QTemporaryDir dir;
    const QString pending = dir.filePath(QStringLiteral("webupdate"));
    const QString path = writeFile(dir.filePath(QStringLiteral("webupdate.zip")),
                                   makeZip({{QStringLiteral("thupd"), "launcher"},
                                            {QStringLiteral("share/help.qch"), "help"}}));
    updates::subExtractArchive(path, pending);
    QCOMPARE(readFile(pending + QStringLiteral("/thupd")), QByteArray("launcher"));
    QCOMPARE(readFile(pending + QStringLiteral("/share/help.qch")), QByteArray("help"));
    QVERIFY(QFileInfo(pending + QStringLiteral("/thupd")).isExecutable());
}

void TestUpdates::storeVersions_data()
{
    QTest::addColumn<QString>("central");
    QTest::addColumn<QString>("installed"); // empty: no file
    QTest::addColumn<QString>("localNumber");
    QTest::addColumn<int>("status");
    QTest::newRow("missing locally") << "2.1.0.0" << QString() << "0.0.0.0" << 1;
    QTest::newRow("unstamped file") << "2.1.0.0"
                                    << "none"
                                    << "0.0.0.0" << 1;
    QTest::newRow("equal") << "2.0.9.14"
                           << "2.0.9.14"
                           << "2.0.9.14" << 0;
    QTest::newRow("lower centrally") << "2.0.9.2"
                                     << "2.0.9.14"
                                     << "2.0.9.14" << -1;
    QTest::newRow("higher centrally") << "2.0.10.0"
                                      << "2.0.9.14"
                                      << "2.0.9.14" << 1;
}

void TestUpdates::storeVersions()
{
    QFETCH(QString, central);
    QFETCH(QString, installed);
    QFETCH(QString, localNumber);
    QFETCH(int, status);
    TestDatabase db;
    db.open();
    QTemporaryDir program;
    if (installed == QLatin1String("none"))
        writeFile(program.filePath(QStringLiteral("thalassix")), "no marker");
    else if (!installed.isEmpty())
        writeFile(program.filePath(QStringLiteral("thalassix")), stampedFile(installed));

    const int newer = updates::fnStoreVersions(
        {centralRow(QStringLiteral("Thalassix"), QStringLiteral("thalassix"), central)},
        program.path());
    QCOMPARE(newer, status == 1 ? 1 : 0);
    QCOMPARE(local(QStringLiteral("SELECT Version_Local_Number FROM tblVersion")).toString(),
             localNumber);
    QCOMPARE(local(QStringLiteral("SELECT Version_Status FROM tblVersion")).toInt(), status);
    QCOMPARE(local(QStringLiteral("SELECT Version_Number FROM tblVersion")).toString(), central);

    // The password is kept sealed and comes back for the login only.
    const QString stored =
        local(QStringLiteral("SELECT Version_FTP_Password FROM tblVersion")).toString();
    QVERIFY(!stored.contains(QStringLiteral("ftp-secret")));
    QCOMPARE(platform::unprotectSecret(stored).value_or(QString()), QStringLiteral("ftp-secret"));
    const auto source = updates::fnNewerVersionSource();
    QCOMPARE(source.has_value(), status == 1);
    if (source) {
        QCOMPARE(source->password, QStringLiteral("ftp-secret"));
        QCOMPARE(source->folder, QStringLiteral("/pub"));
    }

    // A second check replaces the row instead of adding one.
    updates::fnStoreVersions({centralRow(QStringLiteral("Thalassix"), QStringLiteral("thalassix"),
                                         QStringLiteral("9.0.0.0"))},
                             program.path());
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblVersion")).toInt(), 1);
    QCOMPARE(local(QStringLiteral("SELECT Version_Status FROM tblVersion")).toInt(), 1);
}

// The error comes after a first row was written: the whole check is undone.
void TestUpdates::nonNumericVersionChangesNothing()
{
    TestDatabase db;
    db.open();
    QTemporaryDir program;
    updates::fnStoreVersions({centralRow(QStringLiteral("Launcher"), QStringLiteral("thupd"),
                                         QStringLiteral("1.0.0.0"))},
                             program.path());
    const QList<updates::TCentralVersion> rows{
        centralRow(QStringLiteral("Launcher"), QStringLiteral("thupd"), QStringLiteral("2.0.0.0")),
        centralRow(QStringLiteral("Thalassix"), QStringLiteral("thalassix"),
                   QStringLiteral("2.0.x.14"))};
    QVERIFY_THROWS_EXCEPTION(platform::Error, updates::fnStoreVersions(rows, program.path()));
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblVersion")).toInt(), 1);
    QCOMPARE(local(QStringLiteral("SELECT Version_Number FROM tblVersion")).toString(),
             QStringLiteral("1.0.0.0"));
}

// Local rows are never deleted: a file the list no longer names still counts when newer.
void TestUpdates::rowsGoneFromTheListStayAndCount()
{
    TestDatabase db;
    db.open();
    QTemporaryDir program;
    updates::fnStoreVersions({centralRow(QStringLiteral("Old tool"), QStringLiteral("oldtool"),
                                         QStringLiteral("1.0.0.0"))},
                             program.path());
    const int newer = updates::fnStoreVersions(
        {centralRow(QStringLiteral("Thalassix"), QStringLiteral("thalassix"),
                    QStringLiteral("0.0.0.0"))},
        program.path());
    QCOMPARE(newer, 1);
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblVersion")).toInt(), 2);
}

void TestUpdates::centralVersionsAreRead()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    server.adminExec(QStringLiteral("DELETE FROM tblVersion"));
    server.adminExec(QStringLiteral(
        "INSERT INTO tblVersion (Version_Program_Name, Version_Program_FileName, "
        "Version_Number, Version_FTP_Server, Version_FTP_User, Version_FTP_Password, "
        "Version_FTP_Folder) VALUES ('Thalassix', 'thalassix', '2.1.0.0', '127.0.0.1:2121', "
        "'upd', 'pw', '/updates')"));
    QVERIFY(synchronise::fnOpenRemoteConnection(server.sharedString()));
    synchronise::RemoteConnectionGuard guard;
    const auto rows = updates::fnReadCentralVersions();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().programName, QStringLiteral("Thalassix"));
    QCOMPARE(rows.first().number, QStringLiteral("2.1.0.0"));
    QCOMPARE(rows.first().source.server, QStringLiteral("127.0.0.1:2121"));
    QCOMPARE(rows.first().source.password, QStringLiteral("pw"));
}

void TestUpdates::download_data()
{
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<bool>("withSignature");
    QTest::addColumn<bool>("alteredArchive");
    QTest::addColumn<bool>("installed");
    QTest::newRow("signed") << false << true << false << true;
    QTest::newRow("wrong password") << true << true << false << false;
    QTest::newRow("no signature") << false << false << false << false;
    QTest::newRow("bad signature") << false << true << true << false;
}

void TestUpdates::download()
{
    QFETCH(bool, wrongPassword);
    QFETCH(bool, withSignature);
    QFETCH(bool, alteredArchive);
    QFETCH(bool, installed);
    TestFtpServer server;
    if (!server.ready())
        QFAIL(qPrintable(server.why()));
    const TKeyPair keys = makeKeyPair();
    const QByteArray archive = makeZip({{QStringLiteral("thupd"), QByteArray(300000, 'l')},
                                        {QStringLiteral("Install_Updates"), "installer"}});
    server.putFile(QStringLiteral("webupdate.zip"), alteredArchive ? archive + "x" : archive);
    if (withSignature)
        server.putFile(QStringLiteral("webupdate.zip.sig"), sign(archive, keys.secretKey));
    updates::TFtpSource source = server.source();
    if (wrongPassword)
        source.password = QStringLiteral("not-it");

    QTemporaryDir dir;
    const updates::TUpdateFolders folders{dir.filePath(QStringLiteral("webupdate")),
                                          dir.filePath(QStringLiteral("temp"))};
    writeFile(folders.pending + QStringLiteral("/old"), "left from before");
    QStringList lines;
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    const bool ok = updates::fnDownloadUpdate(
        source, keys.publicKey, folders, [&lines](const QString &line) { lines.append(line); },
        [&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
        });

    QCOMPARE(ok, installed);
    QVERIFY(!QFileInfo::exists(folders.download));
    QVERIFY(!QFileInfo::exists(folders.pending + QStringLiteral("/old")));
    QCOMPARE(lines.first(), QStringLiteral("Downloading webupdate.zip..."));
    if (installed) {
        QCOMPARE(lines.last(), QString::fromLatin1(updates::msgDone));
        QCOMPARE(readFile(folders.pending + QStringLiteral("/Install_Updates")),
                 QByteArray("installer"));
        QCOMPARE(lastDone, qint64(archive.size()));
        QCOMPARE(lastTotal, qint64(archive.size()));
    } else {
        QCOMPARE(lines.mid(1), (QStringList{QStringLiteral("ERROR"),
                                            QStringLiteral("Error downloading updates.")}));
        QVERIFY(!QFileInfo::exists(folders.pending));
    }
    for (const QString &line : lines)
        QVERIFY(!line.contains(server.source().password));
}

void TestUpdates::damagedSignedArchiveInstallsNothing()
{
    TestFtpServer server;
    if (!server.ready())
        QFAIL(qPrintable(server.why()));
    const TKeyPair keys = makeKeyPair();
    QByteArray archive = makeZip({{QStringLiteral("thupd"), QByteArray(5000, 'l')}});
    archive.chop(archive.size() / 3);
    server.putFile(QStringLiteral("webupdate.zip"), archive);
    server.putFile(QStringLiteral("webupdate.zip.sig"), sign(archive, keys.secretKey));
    QTemporaryDir dir;
    const updates::TUpdateFolders folders{dir.filePath(QStringLiteral("webupdate")),
                                          dir.filePath(QStringLiteral("temp"))};
    QVERIFY_THROWS_EXCEPTION(platform::Error,
                             updates::fnDownloadUpdate(server.source(), keys.publicKey, folders,
                                                       [](const QString &) {}, {}));
    QVERIFY(!QFileInfo::exists(folders.download));
    QVERIFY(!QFileInfo::exists(folders.pending));
}

void TestUpdates::installReplacesFilesAndKeepsOthers()
{
    QTemporaryDir dir;
    const QString pending = dir.filePath(QStringLiteral("webupdate"));
    const QString program = dir.filePath(QStringLiteral("program"));
    writeFile(pending + QStringLiteral("/thalassix"), "new program");
    writeFile(pending + QStringLiteral("/help/thalassix.qch"), "new help");
    writeFile(program + QStringLiteral("/thalassix"), "old program");
    writeFile(program + QStringLiteral("/Thalassix.dat"), "seed");
    updates::subInstallFiles(pending, program);
    QCOMPARE(readFile(program + QStringLiteral("/thalassix")), QByteArray("new program"));
    QCOMPARE(readFile(program + QStringLiteral("/help/thalassix.qch")), QByteArray("new help"));
    QCOMPARE(readFile(program + QStringLiteral("/Thalassix.dat")), QByteArray("seed"));
    // Nothing written beside the files stays behind.
    QCOMPARE(QDir(program).entryList(QDir::Files).size(), 2);
}

// The launcher as the program starts it: from the pending folder with the installer beside
// it, the program still running for a moment.
void TestUpdates::launcherInstallsAfterTheProgramEnds()
{
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString pending = dir.filePath(QStringLiteral("webupdate"));
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString started = dir.filePath(QStringLiteral("started"));
    QDir().mkpath(pending);
    for (const QString &name : {QStringLiteral("thupd.exe"), QStringLiteral("Install_Updates.exe")})
        QVERIFY(
            QFile::copy(QStringLiteral(THALASSIX_PROGRAM_DIR "/") + name, pending + u'/' + name));
    const QString newProgram =
        writeFile(pending + QStringLiteral("/thalassix"),
                  QStringLiteral("#!/bin/sh\necho new > '%1'\n").arg(started).toUtf8());
    QFile::setPermissions(newProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(program + QStringLiteral("/thalassix"), "#!/bin/sh\necho old > started\n");

    auto running = std::make_unique<platform::SingleInstance>(QStringLiteral("Thalassix"));
    QVERIFY(running->tryAcquire());
    QProcess launcher;
    launcher.start(pending + QStringLiteral("/thupd.exe"), {program});
    QVERIFY(launcher.waitForStarted());
    QVERIFY(!launcher.waitForFinished(1000)); // it waits while the program runs
    QVERIFY(QFileInfo::exists(pending));
    running.reset();
    QVERIFY(launcher.waitForFinished(10000));
    QCOMPARE(launcher.exitCode(), 0);

    QVERIFY(!QFileInfo::exists(pending));
    QVERIFY(readFile(program + QStringLiteral("/thalassix")).contains("echo new"));
    QVERIFY(QFileInfo::exists(program + QStringLiteral("/thupd.exe")));
    QTRY_COMPARE(readFile(started), QByteArray("new\n"));
}

QTEST_MAIN(TestUpdates)
#include "tst_updates.moc"
