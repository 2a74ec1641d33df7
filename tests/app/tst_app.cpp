#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// The program as the diver starts it: a fresh data folder gets the logbook, and a
// second start while it runs ends at once.
class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartSeedsAndSecondStartEndsAtOnce();

private:
    QProcessEnvironment environment() const;

    QTemporaryDir m_dir;
};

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

    const QString database = m_dir.filePath(QStringLiteral("appdata/Thalassix/Thalassix.dat"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(database), 20000);
    QCOMPARE(QFileInfo(database).permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                  QFileDevice::WriteOther),
             QFileDevice::Permissions());

    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(QStringLiteral(THALASSIX_EXECUTABLE), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardOutput().isEmpty());

    QCOMPARE(first.state(), QProcess::Running); // the first one keeps running
    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
