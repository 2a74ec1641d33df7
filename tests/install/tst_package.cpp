/*
 * Builds the Debian package once with CPack into a temporary folder, then checks that one .deb
 * with dpkg-deb and lintian. initTestCase must succeed first, because every other slot reads the
 * package path it stores. All outside programs go through run(), which merges standard output and
 * error, so a failure message shows everything the tool printed.
 */
#include "installedfiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The output of a finished command; exitCode -1 when it did not finish.
QString run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is 600000 ms, that is ten minutes. A program that fails to start also makes
    // waitForFinished return false, so it is reported here with -1.
    if (!process.waitForFinished(600000)) {
        *exitCode = -1;
        return program + QStringLiteral(" did not finish: ") + process.errorString();
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

// The Debian package as CPack builds it from the build folder: the installed files under
// /usr, the dependencies the program needs at run time, and nothing lintian calls an error.
class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void packageHoldsTheInstalledFiles();
    void packageDeclaresItsDependencies_data();
    void packageDeclaresItsDependencies();
    void lintianFindsNoError();

private:
    // Holds the built package for the whole test case and is deleted with the test object.
    QTemporaryDir m_dir;
    QString m_package;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    int exitCode = 0;
    const QString said =
        run(QStringLiteral(THALASSIX_CPACK),
            {QStringLiteral("--config"), QStringLiteral(THALASSIX_BUILD_DIR "/CPackConfig.cmake"),
             QStringLiteral("-B"), m_dir.path()},
            &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(said));
    const QStringList packages =
        QDir(m_dir.path()).entryList({QStringLiteral("thalassix_*.deb")}, QDir::Files);
    // Exactly one file may match thalassix_*.deb; otherwise the choice of m_package would depend
    // on the listing order.
    QCOMPARE(packages.size(), 1);
    m_package = m_dir.filePath(packages.first());
}

void TestPackage::packageHoldsTheInstalledFiles()
{
    int exitCode = 0;
    const QString listing =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_package}, &exitCode);
    QCOMPARE(exitCode, 0);
    for (const QString &file : installedFiles()) {
        // The pattern matches one listing line: a regular file (mode starting with '-') owned by
        // root/root, ending in ./usr/ followed by the installed path. The path is escaped so its
        // dots match only dots. MultilineOption lets ^ and $ match at each line of the listing.
        const QRegularExpression line(
            QStringLiteral("^-\\S+ root/root .* \\./usr/%1$").arg(QRegularExpression::escape(file)),
            QRegularExpression::MultilineOption);
        QVERIFY2(line.match(listing).hasMatch(), qPrintable(file + QStringLiteral("\n") + listing));
    }
}

void TestPackage::packageDeclaresItsDependencies_data()
{
    QTest::addColumn<QString>("dependency");
    QTest::newRow("Qt widgets, found in the executable") << "libqt6widgets6";
    QTest::newRow("Qt help, found in the executable") << "libqt6help6";
    QTest::newRow("SQLite driver, loaded at run time") << "libqt6sql6-sqlite";
    QTest::newRow("PostgreSQL driver, loaded at run time") << "libqt6sql6-psql";
    QTest::newRow("certificate authorities for TLS") << "ca-certificates";
    QTest::newRow("SVG pictures and their reader") << "libqt6svg6";
}

void TestPackage::packageDeclaresItsDependencies()
{
    QFETCH(QString, dependency);
    int exitCode = 0;
    const QString depends =
        run(QStringLiteral("dpkg-deb"),
            {QStringLiteral("--field"), m_package, QStringLiteral("Depends")}, &exitCode);
    QCOMPARE(exitCode, 0);
    // The name must be bounded by a start, space or comma on the left and by a space, comma or end
    // on the right. For example, a bare "libqt6sql6" does not match inside "libqt6sql6-sqlite",
    // because the next character is '-'.
    const QRegularExpression named(QStringLiteral("(^|[ ,])%1( |,|$)").arg(dependency));
    QVERIFY2(named.match(depends.trimmed()).hasMatch(), qPrintable(depends));
}

void TestPackage::lintianFindsNoError()
{
    int exitCode = 0;
    const QString report =
        run(QStringLiteral("lintian"),
            {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), m_package}, &exitCode);
    // Error tags are the report lines that start with "E: ". The exit code is checked as well, so
    // lintian failing for any other reason also fails the test.
    const QStringList errors =
        report.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^E: ")));
    QVERIFY2(errors.isEmpty(), qPrintable(report));
    QVERIFY2(exitCode == 0, qPrintable(report));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
