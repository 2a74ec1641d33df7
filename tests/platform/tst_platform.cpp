/*
 * Exercises the platform layer with Qt Test: version markers read from files, the single-instance
 * lock, sealed secrets and their key file, folders found from environment variables, name
 * collation, the clipboard, image lists, question boxes and the progress window. init runs before
 * every test function and gives each one a fresh temporary tree, then points APPDATA and the XDG
 * runtime, config and data variables into it, so whatever the code under test writes lands there.
 * Each data-driven test pairs a _data function, which adds columns and rows, with a test that
 * fetches those columns by name; Qt runs the test once per row. Replacing m_dir in the next init
 * deletes the previous tree.
 */
#include "platform/clipboard.h"
#include "platform/collation.h"
#include "platform/imagelist.h"
#include "platform/paths.h"
#include "platform/secrets.h"
#include "platform/singleinstance.h"
#include "platform/versionmarker.h"
#include "platform_widgets/frmprogress.h"
#include "platform_widgets/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Built at run time so this executable carries only the marker its build stamps in.
QByteArray marker(const QByteArray &version)
{
    return QByteArray("@@THALASSIX") + "-VERSION@@:" + version;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // QVERIFY and QCOMPARE return only from this helper; the failure is still recorded, but the
    // calling test carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// Unset when value is null, empty text when value is empty.
void setEnvironment(const char *name, const QString &value)
{
    // Rows use QString() to mean "unset" and "" to mean "set but empty", and the code under test
    // treats those two cases differently.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value.toUtf8());
}

// Presses one button of the message box that is about to open.
void answerNextMessageBox(QMessageBox::StandardButton button, QString *title)
{
    // A zero-delay timer fires only once an event loop runs, which here is the modal box's own
    // loop, so this must be armed before the call that opens the box, and title must outlive it;
    // if no modal box is active, the QVERIFY fails inside the lambda and title is left unchanged.
    QTimer::singleShot(0, [button, title] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        *title = box->windowTitle();
        box->button(button)->click();
    });
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void namesSortForPeopleUnderTheCLocale_data();
    void namesSortForPeopleUnderTheCLocale();

    void fileVersion_data();
    void fileVersion();
    void fileVersionOfMissingFile();
    void fileVersionOfStampedExecutable();

    void singleInstanceExcludesSecondHolder();
    void singleInstanceTakesOverLockOfDeadProcess();

    void secretRoundTrip_data();
    void secretRoundTrip();
    void alteredSecretIsRejected_data();
    void alteredSecretIsRejected();
    void secretNeedsTheSameKey();
    void damagedKeyFileIsReplaced();
    void keyFileIsPrivate();

    void appDataFolder_data();
    void appDataFolder();
    void programDataFolderOfEachLayout_data();
    void programDataFolderOfEachLayout();
    void folderWritability_data();
    void folderWritability();
    void secretKeyFileLocation_data();
    void secretKeyFileLocation();

    void clipboardKeepsText();
    void imageListHoldsPicturesOfOneSize();
    void questionAnswers_data();
    void questionAnswers();
    void progressWindowFollowsTheLoop();

private:
    // Joins name onto the current temporary root, so it is valid only after init has run.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Owns the tree for one test function; the next init replaces it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Every test gets fresh folders, so no key, lock or data of a real user is touched.
void TestPlatform::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char *folder : {"appdata", "runtime", "config", "data"})
        QVERIFY(QDir(m_dir->path()).mkdir(QString::fromLatin1(folder)));
    // The lock file goes in the runtime folder, so that folder is given the owner-only mode a
    // per-user runtime folder normally has.
    QFile::setPermissions(path("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // APPDATA is also set, so the key file and app data resolve under appdata rather than under
    // the XDG folders.
    qputenv("APPDATA", path("appdata").toUtf8());
    qputenv("XDG_RUNTIME_DIR", path("runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
    qputenv("XDG_DATA_HOME", path("data").toUtf8());
}

void TestPlatform::fileVersion_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    static constexpr char junkBytes[] = "\x7f"
                                        "ELF\x02\x01\x01\0\0\0 some code @@ 1.2.3.4 more";
    const QByteArray junk(junkBytes, sizeof junkBytes - 1);
    // An expected value of "" means the file must yield no version.
    QTest::newRow("in the middle") << junk + marker("2.0.9.14") + '\0' + junk << "2.0.9.14";
    QTest::newRow("at the very end") << junk + marker("1.3.0.0") << "1.3.0.0";
    QTest::newRow("largest parts") << marker("65535.65535.0.0") + '\0' << "65535.65535.0.0";
    // The 24 MiB of filler puts the marker far past the start, so a reader that looks only at the
    // first part of the file fails this row.
    QTest::newRow("far into a large file")
        << QByteArray(24 * 1024 * 1024, 'x') + marker("3.1.4.1") + '\0' << "3.1.4.1";
    // The first marker, "1.2", is invalid, so the scan must continue to the later valid one
    // instead of giving up.
    QTest::newRow("a bad marker before a good one")
        << marker("1.2") + '\0' + junk + marker("4.5.6.7") + '\0' << "4.5.6.7";
    QTest::newRow("no marker") << junk << "";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("prefix only") << junk + marker("") << "";
    // These rows pin the accepted form: exactly four dot-separated decimal parts, each from 0 to
    // 65535, with nothing else before the NUL; 65536 is one above the top, and the thirteen-digit
    // part would overflow a 32-bit value.
    QTest::newRow("three parts") << marker("1.2.3") + '\0' << "";
    QTest::newRow("five parts") << marker("1.2.3.4.5") + '\0' << "";
    QTest::newRow("empty part") << marker("1..3.4") + '\0' << "";
    QTest::newRow("letter in a part") << marker("1.2.x.4") + '\0' << "";
    QTest::newRow("text after the build") << marker("1.2.3.4beta") + '\0' << "";
    QTest::newRow("part above 65535") << marker("1.2.3.65536") + '\0' << "";
    QTest::newRow("very long part") << marker("1.2.3.4000000000000") + '\0' << "";
    QTest::newRow("negative part") << marker("1.-2.3.4") + '\0' << "";
}

void TestPlatform::fileVersion()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);

    // Every row writes the same file name; WriteOnly truncates it, so nothing is left over from
    // the previous row.
    writeFile(path("program.bin"), content);
    QCOMPARE(platform::fileVersion(path("program.bin")), expected);
}

void TestPlatform::fileVersionOfMissingFile()
{
    QCOMPARE(platform::fileVersion(path("missing.exe")), QString());
}

void TestPlatform::fileVersionOfStampedExecutable()
{
    // Passes only when the build stamps this test executable with version 1.3.0.0.
    QCOMPARE(platform::fileVersion(QCoreApplication::applicationFilePath()),
             QStringLiteral("1.3.0.0"));
}

void TestPlatform::singleInstanceExcludesSecondHolder()
{
    // first is on the heap so that reset can release its lock partway through the test.
    auto first = std::make_unique<SingleInstance>(QStringLiteral("Thalassix"));
    QVERIFY(first->tryAcquire());

    SingleInstance second(QStringLiteral("Thalassix"));
    QVERIFY(!second.tryAcquire());
    SingleInstance otherName(QStringLiteral("Other"));
    QVERIFY(otherName.tryAcquire());

    // Once first is released, second succeeds on a later try, so a refused attempt leaves the
    // object free to try again.
    first.reset();
    QVERIFY(second.tryAcquire());
}

void TestPlatform::singleInstanceTakesOverLockOfDeadProcess()
{
    // A process id far above any the kernel hands out belongs to no live process.
    writeFile(path("runtime/Thalassix.lock"),
              "2147483646\nthalassix\n" + QSysInfo::machineHostName().toUtf8() + "\n");

    SingleInstance instance(QStringLiteral("Thalassix"));
    QVERIFY(instance.tryAcquire());
}

void TestPlatform::secretRoundTrip_data()
{
    QTest::addColumn<QString>("clear");
    QTest::newRow("plain") << "Brevok7243";
    QTest::newRow("empty") << "";
    QTest::newRow("non-ASCII") << QStringLiteral("Pässwörd ✓ 水中");
    QTest::newRow("long") << QString(5000, u'k');
}

void TestPlatform::secretRoundTrip()
{
    QFETCH(QString, clear);

    const QString stored = protectSecret(clear);
    QVERIFY(stored.startsWith(u"v1:"));
    // Every string contains the empty string, so the leak check is skipped for the empty row.
    if (!clear.isEmpty())
        QVERIFY(!stored.contains(clear));
    // value_or turns a rejection into a readable value that cannot equal any row's text.
    QCOMPARE(unprotectSecret(stored).value_or(QStringLiteral("<rejected>")), clear);
    QVERIFY2(protectSecret(clear) != stored, "each sealing uses a fresh nonce");
}

void TestPlatform::alteredSecretIsRejected_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("flipped character") << "flip";
    QTest::newRow("truncated") << "truncate";
    QTest::newRow("other format tag") << "tag";
    QTest::newRow("not base64") << "garbage";
    QTest::newRow("only the tag") << "tag only";
    QTest::newRow("empty") << "empty";
}

void TestPlatform::alteredSecretIsRejected()
{
    QFETCH(QString, change);

    QString stored = protectSecret(QStringLiteral("Brevok7243"));
    if (change == u"flip") {
        // The middle character always changes: an 'A' becomes 'B' and anything else becomes 'A'.
        const qsizetype at = stored.size() / 2;
        stored[at] = stored[at] == u'A' ? u'B' : u'A';
    } else if (change == u"truncate") {
        stored.chop(8);
    } else if (change == u"tag") {
        stored.replace(0, 3, QStringLiteral("v2:"));
    } else if (change == u"garbage") {
        // '*' is outside the base64 alphabet, so the body can no longer be decoded.
        stored.insert(10, u'*');
    } else if (change == u"tag only") {
        stored = QStringLiteral("v1:");
    } else {
        stored.clear();
    }
    // Every altered form must give an empty optional rather than wrong text.
    QVERIFY(!unprotectSecret(stored));
}

void TestPlatform::secretNeedsTheSameKey()
{
    const QString stored = protectSecret(QStringLiteral("Brevok7243"));
    // Deleting the key after sealing leaves the stored value with no key to open it.
    QVERIFY(QFile::remove(secretKeyFile()));

    QVERIFY(!unprotectSecret(stored));
    QVERIFY2(!QFile::exists(secretKeyFile()), "reading alone creates no key");
    // Sealing again creates a fresh key, which still cannot open the value sealed under the old
    // one.
    protectSecret(QStringLiteral("other"));
    QVERIFY(!unprotectSecret(stored));
}

void TestPlatform::damagedKeyFileIsReplaced()
{
    QDir().mkpath(path("appdata/Thalassix"));
    // A 5-byte key file is too short, so sealing must replace it with a 32-byte key and use that.
    writeFile(secretKeyFile(), "short");

    const QString stored = protectSecret(QStringLiteral("Brevok7243"));
    QCOMPARE(QFileInfo(secretKeyFile()).size(), 32);
    QCOMPARE(unprotectSecret(stored).value_or(QString()), QStringLiteral("Brevok7243"));
}

void TestPlatform::keyFileIsPrivate()
{
    protectSecret(QStringLiteral("Brevok7243"));

    struct stat info = {};
    // encodeName gives the local 8-bit path that stat expects; masking with 0777 keeps only the
    // permission bits, and 0600 means read and write for the owner alone.
    QCOMPARE(::stat(QFile::encodeName(secretKeyFile()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
}

void TestPlatform::appDataFolder_data()
{
    QTest::addColumn<QString>("appData");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << "/home/diver/AppData"
                         << "/home/diver/AppData";
    QTest::newRow("trailing separator") << "/home/diver/AppData/"
                                        << "/home/diver/AppData";
    QTest::newRow("empty falls back to XDG") << ""
                                             << "<data>";
    QTest::newRow("unset falls back to XDG") << QString() << "<data>";
}

void TestPlatform::appDataFolder()
{
    QFETCH(QString, appData);
    QFETCH(QString, expected);

    setEnvironment("APPDATA", appData);
    // The placeholder becomes the data folder that init put in XDG_DATA_HOME; a trailing separator
    // on APPDATA is dropped.
    QCOMPARE(platform::appDataFolder(), expected.replace(QStringLiteral("<data>"), path("data")));
}

// Each layout lists the files it holds below the temporary folder; the program's data
// is found from the executable's folder.
void TestPlatform::programDataFolderOfEachLayout_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    // Data beside the executable wins; otherwise a bin folder maps to the matching share
    // subfolder, even when that subfolder lacks the .dat file or does not exist; any other folder
    // maps to itself.
    QTest::newRow("build tree") << QStringList{"build/src/app/thalassix",
                                               "build/src/app/Thalassix.dat",
                                               "build/src/app/Thalassix.qch"}
                                << "build/src/app"
                                << "build/src/app";
    QTest::newRow("install prefix")
        << QStringList{"usr/bin/thalassix", "usr/share/thalassix/Thalassix.dat"} << "usr/bin"
        << "usr/share/thalassix";
    // The space and the trailing slash check that the program path is normalised before the
    // lookup.
    QTest::newRow("moved prefix") << QStringList{"opt/Thalassix 2/bin/thalassix",
                                                 "opt/Thalassix 2/share/thalassix/Thalassix.dat"}
                                  << "opt/Thalassix 2/bin/"
                                  << "opt/Thalassix 2/share/thalassix";
    QTest::newRow("copy with its data beside it")
        << QStringList{"usb/bin/thalassix", "usb/bin/Thalassix.dat"} << "usb/bin"
        << "usb/bin";
    QTest::newRow("share without the data")
        << QStringList{"usr/bin/thalassix", "usr/share/thalassix/Thalassix.qch"} << "usr/bin"
        << "usr/share/thalassix";
    QTest::newRow("no data, bin folder") << QStringList{"usr/bin/thalassix"} << "usr/bin"
                                         << "usr/share/thalassix";
    QTest::newRow("no data, other folder")
        << QStringList{"build/src/app/thalassix"} << "build/src/app"
        << "build/src/app";
}

void TestPlatform::programDataFolderOfEachLayout()
{
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(QString, expected);
    for (const QString &file : files) {
        // Parent folders are made first; each file gets one byte, since these rows check only that
        // files exist.
        QVERIFY(QDir().mkpath(QFileInfo(path(file)).path()));
        writeFile(path(file), "x");
    }
    QCOMPARE(programDataFolderOf(path(program)), path(expected));
}

void TestPlatform::folderWritability_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("forRootAlso");
    // forRootAlso is false only where the answer depends on permission bits, which root bypasses.
    QTest::newRow("own folder") << "data" << true << true;
    QTest::newRow("read-only folder") << "read-only" << false << false;
    QTest::newRow("missing folder") << "missing" << false << true;
    QTest::newRow("kernel's file system") << "/proc" << false << true;
}

void TestPlatform::folderWritability()
{
    QFETCH(QString, folder);
    QFETCH(bool, writable);
    QFETCH(bool, forRootAlso);
    if (!forRootAlso && geteuid() == 0)
        QSKIP("root may write any folder whatever its permissions");
    // This mkdir succeeds on every row because init gives each row a new temporary tree.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("read-only")));
    QFile::setPermissions(path("read-only"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Absolute paths such as /proc are used as given; names are resolved under the temporary root.
    const QString where = folder.startsWith(QLatin1Char('/')) ? folder : path(folder);

    QCOMPARE(isFolderWritable(where), writable);
    // The probe leaves nothing behind.
    QCOMPARE(QDir(where).entryList({QStringLiteral(".thalassix-*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestPlatform::secretKeyFileLocation_data()
{
    QTest::addColumn<QString>("appData");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");
    // APPDATA takes precedence over XDG_CONFIG_HOME, and its trailing slash does not double the
    // separator.
    QTest::newRow("APPDATA wins") << "/tmp/app/"
                                  << "/tmp/config"
                                  << "/tmp/app/Thalassix/secret.key";
    QTest::newRow("XDG config home") << QString() << "/tmp/config"
                                     << "/tmp/config/Thalassix/secret.key";
    // With both variables unset, the key file falls back to .config under the home folder.
    QTest::newRow("home config") << QString() << QString()
                                 << QDir::homePath() + "/.config/Thalassix/secret.key";
}

void TestPlatform::secretKeyFileLocation()
{
    QFETCH(QString, appData);
    QFETCH(QString, configHome);
    QFETCH(QString, expected);

    setEnvironment("APPDATA", appData);
    setEnvironment("XDG_CONFIG_HOME", configHome);
    QCOMPARE(secretKeyFile(), expected);
}

void TestPlatform::clipboardKeepsText()
{
    setClipboardText(QStringLiteral("UPDATE tblLog SET Log_Depth = 12"));
    QCOMPARE(clipboardText(), QStringLiteral("UPDATE tblLog SET Log_Depth = 12"));
}

void TestPlatform::imageListHoldsPicturesOfOneSize()
{
    ImageList list(16, 16);
    QPixmap exact(16, 16);
    QPixmap large(48, 32);

    // add returns the new index, counting from 0.
    QCOMPARE(list.add(exact), 0);
    QCOMPARE(list.add(large), 1);
    QCOMPARE(list.count(), 2);
    // A picture of the exact size is stored as is, so its cache key is unchanged; the 48 by 32 one
    // comes back scaled to 16 by 16.
    QCOMPARE(list.pixmap(0).cacheKey(), exact.cacheKey());
    QCOMPARE(list.pixmap(1).size(), QSize(16, 16));
    // An index outside 0 to count minus 1 returns a null pixmap rather than failing.
    QVERIFY(list.pixmap(-1).isNull());
    QVERIFY(list.pixmap(2).isNull());
}

void TestPlatform::questionAnswers_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::addColumn<bool>("expected");
    QTest::newRow("yes") << QMessageBox::Yes << true;
    QTest::newRow("no") << QMessageBox::No << false;
}

void TestPlatform::questionAnswers()
{
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(bool, expected);

    QtDialogs dialogs;
    QString title;
    // The answer is armed first because question blocks in the box's modal loop until a button is
    // clicked.
    answerNextMessageBox(button, &title);
    QCOMPARE(dialogs.question(QStringLiteral("Do you want to delete this Log Entry?")), expected);
    QCOMPARE(title, QStringLiteral("Thalassix"));
}

void TestPlatform::progressWindowFollowsTheLoop()
{
    TfrmProgress window;
    auto *title = window.findChild<QLabel *>(QStringLiteral("lblTitle"));
    auto *gauge = window.findChild<QProgressBar *>(QStringLiteral("sGauge"));
    QVERIFY(title && gauge);
    QCOMPARE(window.windowTitle(), QStringLiteral("Please Wait..."));
    // Checks the window's fixed layout before it is opened: its title, its size and the absence of
    // a close button.
    QCOMPARE(window.size(), QSize(354, 151));
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));

    // open sets the maximum to 4 and shows the window without blocking, so the loop that calls
    // step keeps running.
    window.open(4, QStringLiteral("Recalculating Logbook"));
    QVERIFY(window.isVisible());
    QVERIFY(!window.isModal());
    QCOMPARE(title->text(), QStringLiteral("Recalculating Logbook"));
    QCOMPARE(gauge->text(), QStringLiteral("0%"));

    window.step();
    window.step();
    // Two steps out of a maximum of 4 give 2/4, which shows as 50%.
    QCOMPARE(gauge->text(), QStringLiteral("50%"));

    window.close();
    QVERIFY(!window.isVisible());

    // Reopening resets the value to 0 and takes the new maximum, so nothing carries over from the
    // previous run.
    window.open(10, QStringLiteral("Again"));
    QCOMPARE(gauge->value(), 0);
    QCOMPARE(gauge->maximum(), 10);
    window.close();
}

void TestPlatform::namesSortForPeopleUnderTheCLocale_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Each row's first name must sort before its second: accented letters sort with their base
    // letter (Å before Z, Îl before It, Ça before Cy), letters decide before case (c before d),
    // and only a full tie puts lowercase first.
    QTest::newRow("accented capital") << QStringLiteral("Åland") << QStringLiteral("Zimbabwe");
    QTest::newRow("circumflex") << QStringLiteral("Île de Ré") << QStringLiteral("Italy");
    QTest::newRow("cedilla") << QStringLiteral("Çanakkale") << QStringLiteral("Cyprus");
    QTest::newRow("lower before upper, letters first")
        << QStringLiteral("abc") << QStringLiteral("Abd");
    QTest::newRow("same letters, case kept apart")
        << QStringLiteral("reef") << QStringLiteral("Reef");
}

// Code-point order (what the C locale gives) would put every accented name last.
void TestPlatform::namesSortForPeopleUnderTheCLocale()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The default locale stays C for the rest of the run; this function is declared first, so the
    // later tests run under it too.
    QLocale::setDefault(QLocale::c());
    QVERIFY(platform::fnCompareNames(first, second) < 0);
    // Both directions are checked so that the comparison is antisymmetric and does not simply
    // return negative.
    QVERIFY(platform::fnCompareNames(second, first) > 0);
}

// QTEST_MAIN makes a QApplication, which the clipboard, pixmap and dialog tests need; the moc
// include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
