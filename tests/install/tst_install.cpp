#include "installedfiles.h"
#include "shell/frmhelp.h"
#include "shell/helpbrowser.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// The output of a finished command, with what it said when it failed.
QString run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(300000)) {
        *exitCode = -1;
        return program + QStringLiteral(" did not finish: ") + process.errorString();
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

// Every file below the folder with a digest of its content.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            contents.insert(file.fileName(),
                            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return contents;
}

constexpr auto everyoneMayRead =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

} // namespace

// Thalassix installed into a prefix as a system would: the files in their places, the
// program started from there by a diver who cannot write them, its help read without
// writing, its desktop entry and metadata valid.
class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void installLaysOutTheFiles();
    void installedProgramStartsOnAFreshDataFolder_data();
    void installedProgramStartsOnAFreshDataFolder();
    void installedHelpIsReadWithoutWriting();
    void desktopEntryAndMetadataAreValid_data();
    void desktopEntryAndMetadataAreValid();

private:
    QString prefix() const { return m_dir.filePath(QStringLiteral("prefix")); }

    QTemporaryDir m_dir;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A diver other than the owner must reach the prefix, as under /usr.
    QVERIFY(QFile::setPermissions(m_dir.path(), everyoneMayRead));
    int exitCode = 0;
    const QString said = run(QStringLiteral(THALASSIX_CMAKE),
                             {QStringLiteral("--install"), QStringLiteral(THALASSIX_BUILD_DIR),
                              QStringLiteral("--prefix"), prefix()},
                             &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(said));
}

void TestInstall::installLaysOutTheFiles()
{
    for (const QString &file : installedFiles())
        QVERIFY2(QFileInfo::exists(prefix() + QLatin1Char('/') + file), qPrintable(file));
    QVERIFY(QFileInfo(prefix() + QStringLiteral("/bin/thalassix")).isExecutable());
    // The program carries its data only in share/thalassix.
    QCOMPARE(QDir(prefix() + QStringLiteral("/bin")).entryList(QDir::Files),
             QStringList{QStringLiteral("thalassix")});
}

void TestInstall::installedProgramStartsOnAFreshDataFolder_data()
{
    QTest::addColumn<QString>("location");
    QTest::newRow("install prefix") << "prefix";
    QTest::newRow("moved copy of the prefix") << "moved copy/of thalassix";
}

// Run as nobody when the test runs as root, so that the installed files are as read-only
// to the program as a system install is to a diver.
void TestInstall::installedProgramStartsOnAFreshDataFolder()
{
    QFETCH(QString, location);
    const QString installed = m_dir.filePath(location);
    if (installed != prefix()) {
        QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
        QVERIFY(QFile::setPermissions(QFileInfo(installed).path(), everyoneMayRead));
        QVERIFY(QDir().rename(prefix(), installed));
    }
    const auto moveBack = qScopeGuard([&] {
        if (installed != prefix())
            QDir().rename(installed, prefix());
    });
    QTemporaryDir home;
    QVERIFY(QFile::setPermissions(home.path(), everyoneMayRead));
    const QString appData = home.filePath(QStringLiteral("appdata"));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    const QString config = home.filePath(QStringLiteral("config"));
    for (const QString &folder : {appData, runtime, config})
        QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner));

    QString program = installed + QStringLiteral("/bin/thalassix");
    QStringList arguments;
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        QVERIFY(nobody);
        for (const QString &folder : {appData, runtime, config})
            QVERIFY(chown(qPrintable(folder), nobody->pw_uid, nobody->pw_gid) == 0);
        arguments = {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                     QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                     QStringLiteral("--clear-groups"), program};
        program = QStringLiteral("setpriv");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appData);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess thalassix;
    thalassix.setProcessEnvironment(env);
    thalassix.start(program, arguments);
    QVERIFY(thalassix.waitForStarted());
    const QString logbook = appData + QStringLiteral("/Thalassix/Thalassix.dat");
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(logbook) || thalassix.state() == QProcess::NotRunning, 20000);
    // The main window is up once the logbook is open; a failed start would end the program.
    QTest::qWait(1500);
    const QString told = QString::fromLocal8Bit(thalassix.readAllStandardError());
    QVERIFY2(thalassix.state() == QProcess::Running, qPrintable(told));
    QVERIFY2(QFileInfo::exists(logbook), qPrintable(told));
    thalassix.terminate();
    QVERIFY(thalassix.waitForFinished(10000));
}

// A system's share folder is read-only: the help collection is read as it was installed.
void TestInstall::installedHelpIsReadWithoutWriting()
{
    const QString share = prefix() + QStringLiteral("/share/thalassix");
    const QMap<QString, QByteArray> before = folderContents(share);
    {
        shell::TfrmHelp help(share + QStringLiteral("/Thalassix.qhc"));
        QVERIFY(help.showTopic(0));
        QVERIFY(!help.browser()->toPlainText().isEmpty());
    }
    QCOMPARE(folderContents(share), before);
}

void TestInstall::desktopEntryAndMetadataAreValid_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList()
                                   << "share/applications/org.thalassix.Thalassix.desktop";
    QTest::newRow("AppStream metadata") << "appstreamcli" << QStringList{"validate", "--no-net"}
                                        << "share/metainfo/org.thalassix.Thalassix.metainfo.xml";
}

void TestInstall::desktopEntryAndMetadataAreValid()
{
    QFETCH(QString, validator);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    int exitCode = 0;
    const QString said = run(validator, arguments << prefix() + QLatin1Char('/') + file, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(validator + QStringLiteral(": ") + said));
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
