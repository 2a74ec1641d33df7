/*
 * Starts the built program as a separate process in a throwaway environment and checks its
 * behaviour from outside. A first start must create a logbook readable and writable by its owner
 * alone. A second start must leave at once while the first keeps running. A logbook the program
 * cannot use must end the start with a message on standard error, exit code 1 and an unchanged
 * file. Each process gets an environment that points APPDATA, XDG_CONFIG_HOME and XDG_RUNTIME_DIR
 * into a temporary folder, with the offscreen platform so no display is needed. Both starts in the
 * first test share one such environment, so the second sees the same data and runtime folders as
 * the first.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// The program as the diver starts it: a fresh data folder gets the logbook, and a
// second start while it runs ends at once.
class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartSeedsAndSecondStartEndsAtOnce();
    void unusableLogbookIsToldAndLeftAlone_data();
    void unusableLogbookIsToldAndLeftAlone();

private:
    QProcessEnvironment environment() const;

    // Shared by every environment() call. QTemporaryDir creates it accessible to its owner only,
    // which lets the folder itself serve as the runtime folder.
    QTemporaryDir m_dir;
};

// Keeps the rest of the caller's environment, such as PATH, and redirects only where the program
// keeps data, settings and runtime files.
QProcessEnvironment TestApp::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), m_dir.filePath(QStringLiteral("appdata")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

void TestApp::firstStartSeedsAndSecondStartEndsAtOnce()
{
    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(QStringLiteral(THALASSIX_EXECUTABLE), {});
    QVERIFY(first.waitForStarted());

    // The program places its logbook under APPDATA; the wait allows up to 20 s for the first start
    // to seed it.
    const QString database = m_dir.filePath(QStringLiteral("appdata/Thalassix/Thalassix.dat"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(database), 20000);
    // Masking to the group and other read/write bits and comparing with no flags requires the new
    // file to be readable and writable by its owner alone.
    QCOMPARE(QFileInfo(database).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());

    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(QStringLiteral(THALASSIX_EXECUTABLE), {});
    // The second start must end by itself within 10 s, normally, with code 0 and nothing on
    // standard output.
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardOutput().isEmpty());

    QCOMPARE(first.state(), QProcess::Running); // the first one keeps running
    // terminate() asks the program to quit, and the wait requires it to do so within 10 s.
    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

namespace {

// Returns the whole file, or an empty array when it cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rewrites the stored version in the copied logbook so the program meets a logbook of that
// version. A failing QVERIFY here returns from this helper only.
void setVersion(const QString &path, int version)
{
    {
        // The inner block destroys db and query before removeDatabase, so no handle to the named
        // connection is still alive when it is removed.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fx"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Leaving any write-ahead log mode puts the update into the main file. The snapshot taken
        // afterwards then holds it, and this helper leaves no -wal file behind for the later
        // check.
        QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        QVERIFY(
            query.exec(QStringLiteral("UPDATE tblSystem SET System_Version = %1").arg(version)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fx"));
}

} // namespace

void TestApp::unusableLogbookIsToldAndLeftAlone_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    // Each row gives the text the error message must contain.
    QTest::newRow("version 4") << 4 << false << "too old to upgrade";
    QTest::newRow("read-only") << 9 << true << "cannot be written";
}

// A logbook the program cannot use ends the start with one message naming the file,
// exit code 1, and the file as it was.
void TestApp::unusableLogbookIsToldAndLeftAlone()
{
    QFETCH(int, version);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    // A fresh temporary folder for each row, so neither row sees the other's logbook or lock.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("appdata/Thalassix"));
    const QString logbook = folder + QStringLiteral("/Thalassix.dat");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(QStringLiteral(THALASSIX_SEED_DATABASE), logbook));
    setVersion(logbook, version);
    // Taken after the version change, so only writes by the program itself can make the final
    // comparison fail.
    const QByteArray before = fileBytes(logbook);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), dir.filePath(QStringLiteral("appdata")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A runtime folder of its own, because its owner and permissions are changed below.
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QString program = QStringLiteral(THALASSIX_EXECUTABLE);
    QStringList arguments;
    if (readOnly) {
        // Read and enter bits without any write bit. These are applied to each folder from the
        // temporary root down to the logbook's folder, so nothing can be written beside the
        // logbook either.
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::ExeOther;
        for (const QString &path : {dir.path(), dir.filePath(QStringLiteral("appdata")), folder})
            QVERIFY(QFile::setPermissions(path, readable));
        QVERIFY(QFile::setPermissions(logbook, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                   QFileDevice::ReadOther));
        // Permissions do not hold back the superuser: run the program as nobody.
        if (geteuid() == 0) {
            const passwd *nobody = getpwnam("nobody");
            QVERIFY(nobody);
            // The runtime folder must belong to the user the program runs as, or Qt would not
            // accept it.
            QVERIFY(chown(qPrintable(runtime), nobody->pw_uid, nobody->pw_gid) == 0);
            // setpriv switches user and group to nobody, drops supplementary groups and then runs
            // the program. The program path therefore becomes setpriv's last argument.
            arguments = {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                         QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                         QStringLiteral("--clear-groups"), program};
            program = QStringLiteral("setpriv");
        }
    }
    // Qt accepts only a private runtime folder; any other would put the single-instance lock
    // in the shared temporary folder, where another run's program may hold it.
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner));

    QProcess thalassix;
    thalassix.setProcessEnvironment(env);
    thalassix.start(program, arguments);
    QVERIFY(thalassix.waitForFinished(30000));
    // Read after the process has finished, so the whole message is in the buffer.
    const QString told = QString::fromLocal8Bit(thalassix.readAllStandardError());
    QCOMPARE(thalassix.exitStatus(), QProcess::NormalExit);
    QCOMPARE(thalassix.exitCode(), 1);
    QVERIFY2(told.contains(reason), qPrintable(told));
    QVERIFY2(told.contains(logbook), qPrintable(told));
    // Byte for byte as before: the program wrote nothing to the logbook.
    QCOMPARE(fileBytes(logbook), before);
    QVERIFY(!QFileInfo::exists(logbook + QStringLiteral("-wal")));
    // Gives the owner write permission back on each folder so that QTemporaryDir can remove the
    // tree when dir goes out of scope.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(dir.filePath(QStringLiteral("appdata")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
