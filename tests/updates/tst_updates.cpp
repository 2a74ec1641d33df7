/*
 * Tests the update path piece by piece, without the window. fnUpdateRefusal decides from the
 * archive, signed manifest, public key, announced and running version whether an offer may be
 * installed. subExtractArchive unpacks into a pending folder and must leave nothing behind on
 * failure. fnStoreVersions compares central rows with the stamped files of a program folder and
 * keeps them in the local tblVersion, from which fnNewerVersionOffer builds an offer.
 * fnDownloadUpdate fetches from a live local FTP server, and subInstallFiles and the launcher copy
 * pending files over the program.
 */
#include "common/testdatabase.h"
#include "sync/remoteconnection.h"
#include "sync/testcentral.h"
#include "testarchives.h"
#include "testftpserver.h"

#include "foundation/queries.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/secrets.h"
#include "platform/singleinstance.h"
#include "updates/extraction.h"
#include "updates/installation.h"
#include "updates/manifest.h"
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

// Creates the parent folders first, so nested paths such as pending + "/old" can be written into
// folders that do not exist yet; returns the path for chaining.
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
    // The explicit length 11 keeps the embedded NUL in the prefix, and the trailing NUL ends the
    // version text after the marker.
    return QByteArray("ELF\0padding", 11) + QByteArray("@@THALASSIX") +
           "-VERSION@@:" + version.toLatin1() + '\0';
}

// Every row carries the same FTP source, so tests can check that the password is sealed locally
// and that the folder reaches the offer.
updates::TCentralVersion centralRow(const QString &name, const QString &file, const QString &number)
{
    return {name,
            file,
            number,
            {QStringLiteral("ftp.example.org"), QStringLiteral("upd"), QStringLiteral("ftp-secret"),
             QStringLiteral("/pub")}};
}

// Gives the first column of the first row, or an invalid QVariant when the query returns no rows.
QVariant local(const QString &sql)
{
    QSqlQuery query = foundation::fnLocalRows(sql);
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

// Needed so QList<TEntry> can be a QTest data column.
Q_DECLARE_METATYPE(TEntry)

class TestUpdates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // libsodium must be initialised before any key pair is made or data signed; it returns 1 when
    // already initialised and -1 on failure.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void updateRefusal_data();
    void updateRefusal();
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

// How a release is signed and what is offered of it.
enum class Signed { Manifest, OtherKey, AlteredManifest, CutManifest, Nothing, ArchiveOnly };
Q_DECLARE_METATYPE(Signed)

void TestUpdates::updateRefusal_data()
{
    QTest::addColumn<Signed>("signing");
    QTest::addColumn<QString>("signedVersion");
    QTest::addColumn<bool>("otherArchive"); // offered instead of the one signed
    QTest::addColumn<QString>("announced");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("refusal");
    // notAnnounced takes the signed and announced versions, notNewer the signed and running
    // versions, as the rows below fill them in.
    const QString notSigned = QString::fromLatin1(updates::msgNotSigned);
    const QString notNewer = QString::fromLatin1(updates::msgNotNewer);
    const QString notAnnounced = QString::fromLatin1(updates::msgNotAnnounced);
    QTest::newRow("accepted") << Signed::Manifest << "2.1.0.0" << false << "2.1.0.0"
                              << "2.0.9.14" << QString();
    QTest::newRow("newer in a later part") << Signed::Manifest << "2.0.10.0" << false << "2.0.10.0"
                                           << "2.0.9.14" << QString();
    // The signed version differs from the announced one, and that refusal wins even though the
    // release is also older.
    QTest::newRow("older release offered again")
        << Signed::Manifest << "2.0.0.0" << false << "2.1.0.0"
        << "2.0.9.14" << notAnnounced.arg("2.0.0.0", "2.1.0.0");
    // Signed and announced agree here, so the remaining refusal is that it is not newer than the
    // running version.
    QTest::newRow("older release announced") << Signed::Manifest << "2.0.0.0" << false << "2.0.0.0"
                                             << "2.0.9.14" << notNewer.arg("2.0.0.0", "2.0.9.14");
    QTest::newRow("the running release") << Signed::Manifest << "2.0.9.14" << false << "2.0.9.14"
                                         << "2.0.9.14" << notNewer.arg("2.0.9.14", "2.0.9.14");
    // An announced value that is not a version cannot match the signed one, so it is refused as
    // not announced.
    QTest::newRow("announced is no version") << Signed::Manifest << "2.1.0.0" << false << "2.x"
                                             << "2.0.9.14" << notAnnounced.arg("2.1.0.0", "2.x");
    // The manifest is valid and signed, but it describes a different archive from the one offered.
    QTest::newRow("other archive")
        << Signed::Manifest << "2.1.0.0" << true << "2.1.0.0"
        << "2.0.9.14" << QString::fromLatin1(updates::msgNotTheSignedArchive);
    QTest::newRow("other key") << Signed::OtherKey << "2.1.0.0" << false << "2.1.0.0"
                               << "2.0.9.14" << notSigned;
    QTest::newRow("altered manifest") << Signed::AlteredManifest << "2.1.0.0" << false << "2.1.0.0"
                                      << "2.0.9.14" << notSigned;
    QTest::newRow("cut manifest") << Signed::CutManifest << "2.1.0.0" << false << "2.1.0.0"
                                  << "2.0.9.14" << notSigned;
    QTest::newRow("no manifest") << Signed::Nothing << "2.1.0.0" << false << "2.1.0.0"
                                 << "2.0.9.14" << notSigned;
    // What releases carried before: a signature of the archive alone, of no version.
    QTest::newRow("archive signature only")
        << Signed::ArchiveOnly << "2.1.0.0" << false << "2.1.0.0"
        << "2.0.9.14" << notSigned;
}

void TestUpdates::updateRefusal()
{
    QFETCH(Signed, signing);
    QFETCH(QString, signedVersion);
    QFETCH(bool, otherArchive);
    QFETCH(QString, announced);
    QFETCH(QString, running);
    QFETCH(QString, refusal);
    const TKeyPair keys = makeKeyPair();
    const QByteArray archive = makeZip({{QStringLiteral("thalassix"), "program"}});
    // A correctly signed manifest is made first, and each case below replaces or damages it.
    QByteArray manifest = releaseManifest(archive, signedVersion, keys.secretKey);
    switch (signing) {
    case Signed::Manifest:
        break;
    case Signed::OtherKey:
        manifest = releaseManifest(archive, signedVersion, makeKeyPair().secretKey);
        break;
    case Signed::AlteredManifest:
        manifest.replace(signedVersion.toLatin1(), "9.9.9.9");
        break;
    case Signed::CutManifest:
        // Dropping the last byte must also break the signature.
        manifest.chop(1);
        break;
    case Signed::Nothing:
        manifest.clear();
        break;
    case Signed::ArchiveOnly:
        // A signature over the archive alone names no version and must not pass as a manifest.
        manifest = sign(archive, keys.secretKey);
        break;
    }
    const QByteArray offered =
        otherArchive ? makeZip({{QStringLiteral("thalassix"), "other program"}}) : archive;
    // An empty refusal means the update is accepted.
    QCOMPARE(updates::fnUpdateRefusal(offered, manifest, keys.publicKey, announced, running),
             refusal);
}

void TestUpdates::extraction_data()
{
    QTest::addColumn<QList<TEntry>>("entries");
    QTest::addColumn<bool>("truncate");
    QTest::addColumn<QString>("outsideName");
    // A valid entry comes first, so a bad entry is met only after extraction has begun writing;
    // the test then checks that even the good file is gone.
    const TEntry good{QStringLiteral("thupd"), "launcher"};
    QTest::newRow("climbs out") << QList<TEntry>{good, {QStringLiteral("../x"), "evil"}} << false
                                << QStringLiteral("x");
    QTest::newRow("climbs out inside")
        << QList<TEntry>{good, {QStringLiteral("sub/../../x"), "evil"}} << false
        << QStringLiteral("x");
    // ABSOLUTE is replaced by the temporary folder's path below, so the absolute entry points at
    // dir/x, where the test can look for it.
    QTest::newRow("absolute") << QList<TEntry>{good, {QStringLiteral("ABSOLUTE/x"), "evil"}}
                              << false << QStringLiteral("x");
    // An empty outsideName means there is no place outside to check; only the refusal and the
    // absent pending folder are tested.
    QTest::newRow("windows absolute")
        << QList<TEntry>{good, {QStringLiteral("C:\\x"), "evil"}} << false << QString();
    QTest::newRow("symbolic link")
        << QList<TEntry>{good, {QStringLiteral("link"), "../x", true}} << false << QString();
    // A large entry makes sure that chopping a third of the archive cuts into real entry data and
    // the zip's closing records.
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
    // The pending folder must not exist at all, not merely be empty, after a failed extraction.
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
    // The launcher is later started from the pending folder, so its executable mode must survive
    // extraction.
    QVERIFY(QFileInfo(pending + QStringLiteral("/thupd")).isExecutable());
}

void TestUpdates::storeVersions_data()
{
    QTest::addColumn<QString>("central");
    // The value "none" writes a file without a version marker, which counts as no version.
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
    // The last part compares as numbers: 2 is below 14, so the central version is lower.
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

    // Returns how many rows are newer centrally than locally.
    const int newer = updates::fnStoreVersions(
        {centralRow(QStringLiteral("Thalassix"), QStringLiteral("thalassix"), central)},
        program.path());
    // Only status 1 counts as newer; equal and lower rows both add 0.
    QCOMPARE(newer, status == 1 ? 1 : 0);
    QCOMPARE(local(QStringLiteral("SELECT Version_Local_Number FROM tblVersion")).toString(),
             localNumber);
    QCOMPARE(local(QStringLiteral("SELECT Version_Status FROM tblVersion")).toInt(), status);
    QCOMPARE(local(QStringLiteral("SELECT Version_Number FROM tblVersion")).toString(), central);

    // The password is kept sealed and comes back for the login only.
    const QString stored =
        local(QStringLiteral("SELECT Version_FTP_Password FROM tblVersion")).toString();
    // The stored value must not hold the password as plain text.
    QVERIFY(!stored.contains(QStringLiteral("ftp-secret")));
    QCOMPARE(platform::unprotectSecret(stored).value_or(QString()), QStringLiteral("ftp-secret"));
    // The offer is read back from the local table, so it exists only when a stored row has status
    // 1.
    const auto offer = updates::fnNewerVersionOffer();
    QCOMPARE(offer.has_value(), status == 1);
    if (offer) {
        QCOMPARE(offer->source.password, QStringLiteral("ftp-secret"));
        QCOMPARE(offer->source.folder, QStringLiteral("/pub"));
        QCOMPARE(offer->version, central);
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
    // Clearing the central table makes the single inserted row the only one that can be read.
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
    // The central password arrives as stored there; sealing happens only when rows are kept
    // locally.
    QCOMPARE(rows.first().source.password, QStringLiteral("pw"));
}

void TestUpdates::download_data()
{
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<bool>("withManifest");
    QTest::addColumn<QString>("signedVersion");
    QTest::addColumn<bool>("alteredArchive");
    QTest::addColumn<QString>("failure"); // empty: installed
    const QString failed = QString::fromLatin1(updates::msgDownloadFailed);
    QTest::newRow("signed") << false << true << true << "2.1.0.0" << false << QString();
    // A refused login is reported as the generic download failure.
    QTest::newRow("wrong password") << true << true << true << "2.1.0.0" << false << failed;
    // Without a manifest on the server the download fails before anything is unpacked.
    QTest::newRow("no manifest") << false << true << false << "2.1.0.0" << false << failed;
    // The server serves the archive with one extra byte, while the manifest was signed over the
    // original.
    QTest::newRow("altered archive") << false << true << true << "2.1.0.0" << true
                                     << QString::fromLatin1(updates::msgNotTheSignedArchive);
    QTest::newRow("older release")
        << false << true << true << "2.0.0.0" << false
        << QString::fromLatin1(updates::msgNotAnnounced).arg("2.0.0.0", "2.1.0.0");
    // An empty public key means the build cannot check signatures, so nothing is fetched at all.
    QTest::newRow("no key in this build") << false << false << true << "2.1.0.0" << false
                                          << QString::fromLatin1(updates::msgNotSetUp);
}

void TestUpdates::download()
{
    QFETCH(bool, wrongPassword);
    QFETCH(bool, withKey);
    QFETCH(bool, withManifest);
    QFETCH(QString, signedVersion);
    QFETCH(bool, alteredArchive);
    QFETCH(QString, failure);
    TestFtpServer server;
    if (!server.ready())
        QFAIL(qPrintable(server.why()));
    const TKeyPair keys = makeKeyPair();
    // A large entry makes the transfer non-trivial, and the installer entry is what the success
    // case looks for once unpacked.
    const QByteArray archive = makeZip({{QStringLiteral("thupd"), QByteArray(300000, 'l')},
                                        {QStringLiteral("Install_Updates"), "installer"}});
    server.putFile(QStringLiteral("webupdate.zip"), alteredArchive ? archive + "x" : archive);
    if (withManifest)
        server.putFile(QStringLiteral("webupdate.manifest"),
                       releaseManifest(archive, signedVersion, keys.secretKey));
    updates::TUpdateOffer offer{server.source(), QStringLiteral("2.1.0.0")};
    if (wrongPassword)
        offer.source.password = QStringLiteral("not-it");

    QTemporaryDir dir;
    const updates::TUpdateFolders folders{dir.filePath(QStringLiteral("webupdate")),
                                          dir.filePath(QStringLiteral("temp"))};
    // A stale file in pending shows whether the folder was cleared before unpacking or left
    // untouched.
    writeFile(folders.pending + QStringLiteral("/old"), "left from before");
    QStringList lines;
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    const bool ok = updates::fnDownloadUpdate(
        offer, withKey ? keys.publicKey : QByteArray(), QStringLiteral("2.0.9.14"), folders,
        [&lines](const QString &line) { lines.append(line); },
        [&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
        });

    QCOMPARE(ok, failure.isEmpty());
    // The temporary download folder is removed whatever the outcome.
    QVERIFY(!QFileInfo::exists(folders.download));
    for (const QString &line : lines)
        QVERIFY(!line.contains(server.source().password));
    if (!withKey) {
        // Nothing is fetched, and nothing there before is touched.
        QCOMPARE(lines, (QStringList{QStringLiteral("ERROR"), failure}));
        // No progress was reported, because nothing was fetched.
        QCOMPARE(lastTotal, 0);
        QVERIFY(QFileInfo::exists(folders.pending + QStringLiteral("/old")));
        return;
    }
    // With a key, the old pending content is cleared whether or not the download then succeeds.
    QVERIFY(!QFileInfo::exists(folders.pending + QStringLiteral("/old")));
    QCOMPARE(lines.first(), QStringLiteral("Downloading webupdate.zip..."));
    if (failure.isEmpty()) {
        QCOMPARE(lines.last(), QString::fromLatin1(updates::msgDone));
        QCOMPARE(readFile(folders.pending + QStringLiteral("/Install_Updates")),
                 QByteArray("installer"));
        // The last progress report covers the whole archive, done and total alike.
        QCOMPARE(lastDone, qint64(archive.size()));
        QCOMPARE(lastTotal, qint64(archive.size()));
    } else {
        // After the first "Downloading" line come exactly ERROR and the reason.
        QCOMPARE(lines.mid(1), (QStringList{QStringLiteral("ERROR"), failure}));
        QVERIFY(!QFileInfo::exists(folders.pending));
    }
}

void TestUpdates::damagedSignedArchiveInstallsNothing()
{
    TestFtpServer server;
    if (!server.ready())
        QFAIL(qPrintable(server.why()));
    const TKeyPair keys = makeKeyPair();
    // The archive is cut before it is signed, so the signature and version checks pass and only
    // extraction fails.
    QByteArray archive = makeZip({{QStringLiteral("thupd"), QByteArray(5000, 'l')}});
    archive.chop(archive.size() / 3);
    server.putFile(QStringLiteral("webupdate.zip"), archive);
    server.putFile(QStringLiteral("webupdate.manifest"),
                   releaseManifest(archive, QStringLiteral("2.1.0.0"), keys.secretKey));
    QTemporaryDir dir;
    const updates::TUpdateFolders folders{dir.filePath(QStringLiteral("webupdate")),
                                          dir.filePath(QStringLiteral("temp"))};
    // An extraction failure is thrown as platform::Error instead of being returned as false, and
    // no progress callback is given.
    QVERIFY_THROWS_EXCEPTION(platform::Error,
                             updates::fnDownloadUpdate({server.source(), QStringLiteral("2.1.0.0")},
                                                       keys.publicKey, QStringLiteral("2.0.9.14"),
                                                       folders, [](const QString &) {}, {}));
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
    // Copies the pending tree over the program folder, creating subfolders such as help on the
    // way.
    updates::subInstallFiles(pending, program);
    QCOMPARE(readFile(program + QStringLiteral("/thalassix")), QByteArray("new program"));
    QCOMPARE(readFile(program + QStringLiteral("/help/thalassix.qch")), QByteArray("new help"));
    // A file that pending does not hold stays untouched.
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
    // Qt expects the runtime folder to be owner-only, and pointing XDG_RUNTIME_DIR at it keeps
    // this test's runtime files inside its temporary folder.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString pending = dir.filePath(QStringLiteral("webupdate"));
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString started = dir.filePath(QStringLiteral("started"));
    QDir().mkpath(pending);
    // The built launcher and installer are copied into pending, because the launcher runs from
    // there, as the program starts it.
    for (const QString &name : {QStringLiteral("thupd.exe"), QStringLiteral("Install_Updates.exe")})
        QVERIFY(
            QFile::copy(QStringLiteral(THALASSIX_PROGRAM_DIR "/") + name, pending + u'/' + name));
    // When started, the new program writes "new" into the started file, which proves the installed
    // copy was the one launched.
    const QString newProgram =
        writeFile(pending + QStringLiteral("/thalassix"),
                  QStringLiteral("#!/bin/sh\necho new > '%1'\n").arg(started).toUtf8());
    QFile::setPermissions(newProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(program + QStringLiteral("/thalassix"), "#!/bin/sh\necho old > started\n");

    // The running program holds the lock of its data folder.
    auto running = std::make_unique<platform::SingleInstance>(
        platform::fnDataFolderLockName(platform::appDataFolder()));
    // The lock must be held, or the launcher would have no running program to wait for.
    QVERIFY(running->tryAcquire());
    QProcess launcher;
    launcher.start(pending + QStringLiteral("/thupd.exe"), {program});
    QVERIFY(launcher.waitForStarted());
    // The launcher is still waiting after one second, and pending has not been touched.
    QVERIFY(!launcher.waitForFinished(1000)); // it waits while the program runs
    QVERIFY(QFileInfo::exists(pending));
    // Releasing the lock is what lets the launcher go on and install.
    running.reset();
    QVERIFY(launcher.waitForFinished(10000));
    QCOMPARE(launcher.exitCode(), 0);

    QVERIFY(!QFileInfo::exists(pending));
    QVERIFY(readFile(program + QStringLiteral("/thalassix")).contains("echo new"));
    // The launcher itself is installed into the program folder along with the rest.
    QVERIFY(QFileInfo::exists(program + QStringLiteral("/thupd.exe")));
    // The new program runs after the launcher, so the file is polled until it appears.
    QTRY_COMPARE(readFile(started), QByteArray("new\n"));
}

QTEST_MAIN(TestUpdates)
#include "tst_updates.moc"
