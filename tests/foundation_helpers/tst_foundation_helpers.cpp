/*
 * Qt Test cases for the foundation helpers: minute and version text, date arithmetic, string
 * utilities, web address checks, temporary folders, folder deletion, file copying, bitmap
 * resampling, JPEG loading and progress scopes. Most tests are data-driven, so each foo_data slot
 * builds a table of rows and foo fetches one row per run with QFETCH. The helpers in the anonymous
 * namespace write and read scratch files and flatten images to colour bytes. RecordingProgress
 * stands in as the progress sink, installed through Context, so the test can see the calls
 * ProgressScope makes.
 */
#include "foundation/context.h"
#include "foundation/dates.h"
#include "foundation/files.h"
#include "foundation/image.h"
#include "foundation/progressreport.h"
#include "foundation/textutil.h"
#include "foundation/versions.h"
#include "foundation/web.h"
#include "platform/daytime.h"
#include "platform/progress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace foundation;
using namespace Qt::StringLiterals;
namespace daytime = platform::daytime;

namespace {

// Progress sink that logs each call as a line in calls, so a test can compare the exact sequence
// of open, step and close that reaches the sink installed in Context.
class RecordingProgress : public platform::ProgressSink
{
public:
    void open(int maximum, const QString &title) override
    {
        // The maximum comes before the title, so open(3, "Recalculating") is logged as "open 3
        // Recalculating".
        calls << QStringLiteral("open %1 %2").arg(maximum).arg(title);
    }
    void step() override { calls << QStringLiteral("step"); }
    void close() override { calls << QStringLiteral("close"); }

    QStringList calls;
};

// A failed open is recorded as a test failure but only returns from this helper, not from the
// calling test; the file is flushed and closed when file goes out of scope.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A file that cannot be opened reads as an empty array, so a missing file never matches any
// expected non-empty content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Red, green and blue of each pixel, row by row.
QList<int> rgbBytes(const QImage &image)
{
    QList<int> bytes;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // pixel() yields a QRgb whatever the image format, and alpha is dropped here, so an
            // ARGB32 source and an RGB888 result compare by colour alone.
            const QRgb pixel = image.pixel(x, y);
            bytes << qRed(pixel) << qGreen(pixel) << qBlue(pixel);
        }
    }
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test, calling a foo_data slot first and then foo once per
// row it added.
class TestFoundationHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minutesText_data();
    void minutesText();
    void compareVersions_data();
    void compareVersions();
    void compareVersionsRejectsNonNumericParts_data();
    void compareVersionsRejectsNonNumericParts();
    void addToDate_data();
    void addToDate();
    void addToDateOtherKindGivesNow();
    void replaceAll_data();
    void replaceAll();
    void rightText_data();
    void rightText();
    void padLeft_data();
    void padLeft();
    void webPageAddress_data();
    void webPageAddress();
    void tempFolder();
    void deleteFolder_data();
    void deleteFolder();
    void fileCopy();
    void fileCopyKeepsDestinationWhenSourceIsMissing();
    void fileCopyOfSamePathDoesNothing();
    void resampleSameSizeCopies();
    void resampleUpscale();
    void resampleRoundsWeightsToNearest();
    void resampleOnePixelWideColumn();
    void loadJpegFailures_data();
    void loadJpegFailures();
    void loadJpeg();
    void progressScopeClosesWhenLoopThrows();
};

// The rows pin the format: only minutes below 60, "hr" for one hour and "hrs" beyond, so 125 gives
// 2hrs 5min. With the flag set, zero and negatives give empty text; with it clear, -61 is expected
// as -1min.
void TestFoundationHelpers::minutesText_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("blankWhenZero");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero, flag clear") << 0 << false << u"0min"_s;
    QTest::newRow("zero, flag set") << 0 << true << u""_s;
    QTest::newRow("59") << 59 << true << u"59min"_s;
    QTest::newRow("60") << 60 << true << u"1hr 0min"_s;
    QTest::newRow("61") << 61 << false << u"1hr 1min"_s;
    QTest::newRow("125") << 125 << false << u"2hrs 5min"_s;
    QTest::newRow("negative, flag set") << -5 << true << u""_s;
    QTest::newRow("negative, flag clear") << -61 << false << u"-1min"_s;
}

void TestFoundationHelpers::minutesText()
{
    QFETCH(int, minutes);
    QFETCH(bool, blankWhenZero);
    QFETCH(QString, expected);
    QCOMPARE(fnMinutesText(minutes, blankWhenZero), expected);
}

// Four-part versions are compared part by part as numbers, so 10 beats 9 and 03 equals 3, giving
// -1, 0 or 1.
void TestFoundationHelpers::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("numeric, not textual") << u"2.0.10.0"_s << u"2.0.9.99"_s << 1;
    QTest::newRow("older") << u"2.0.9.99"_s << u"2.0.10.0"_s << -1;
    QTest::newRow("equal") << u"1.3.0.0"_s << u"1.3.0.0"_s << 0;
    QTest::newRow("leading zeros") << u"1.03.0.0"_s << u"1.3.0.0"_s << 0;
    QTest::newRow("parts after the fourth ignored") << u"1.2.3.4.9"_s << u"1.2.3.4"_s << 0;
    // Fewer than three dots: byte differences, or the difference of the lengths.
    QTest::newRow("three parts against four") << u"1.2.3"_s << u"1.2.3.0"_s << -2;
    QTest::newRow("empty") << u""_s << u"1.0.0.0"_s << -7;
    QTest::newRow("text difference") << u"abc"_s << u"abd"_s << -1;
    // Accented capitals and their small letters compare equal, as do Š, š and Ÿ, ÿ in the next
    // rows.
    QTest::newRow("accented capitals") << u"ÄBC"_s << u"äbc"_s << 0;
    QTest::newRow("S caron") << u"Š"_s << u"š"_s << 0;
    QTest::newRow("Y diaeresis") << u"Ÿx"_s << u"ÿx"_s << 0;
    // × and ÷ are not folded into each other, so the result is their byte difference, 0xD7 - 0xF7
    // = -32.
    QTest::newRow("multiplication sign is no letter") << u"×"_s << u"÷"_s << 0xD7 - 0xF7;
    // The euro sign counts as byte 0x80 against 0x61 for "a", giving 31.
    QTest::newRow("euro sign by its code page byte") << u"€"_s << u"a"_s << 0x80 - 0x61;
}

void TestFoundationHelpers::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(fnCompareVersions(a, b), expected);
}

// Every row must throw std::invalid_argument. The last row shows that a bad part is still rejected
// after an earlier part has already decided the order.
void TestFoundationHelpers::compareVersionsRejectsNonNumericParts_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("letters") << u"1.a.0.0"_s << u"1.0.0.0"_s;
    QTest::newRow("empty fourth part") << u"1.2.3."_s << u"1.2.3.4"_s;
    QTest::newRow("bad part after a deciding one") << u"1.0.0.0"_s << u"2.x.0.0"_s;
}

void TestFoundationHelpers::compareVersionsRejectsNonNumericParts()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, fnCompareVersions(a, b));
}

// kind picks months, years or days. Months and years clamp to the end of a shorter month, so 31
// January plus one month gives 28 February. The fraction in timeOfDay must come through unchanged.
void TestFoundationHelpers::addToDate_data()
{
    QTest::addColumn<QChar>("kind");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("timeOfDay");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("month into a shorter month")
        << QChar('m') << 1 << QDate(2011, 1, 31) << 0.0 << QDate(2011, 2, 28);
    QTest::newRow("month back over the year")
        << QChar('m') << -1 << QDate(2011, 1, 15) << 0.0 << QDate(2010, 12, 15);
    QTest::newRow("13 months back")
        << QChar('m') << -13 << QDate(2011, 1, 15) << 0.0 << QDate(2009, 12, 15);
    QTest::newRow("month back into a leap February")
        << QChar('m') << -1 << QDate(2012, 3, 31) << 0.0 << QDate(2012, 2, 29);
    QTest::newRow("year from 29 February")
        << QChar('y') << 1 << QDate(2012, 2, 29) << 0.0 << QDate(2013, 2, 28);
    QTest::newRow("days over the year")
        << QChar('d') << 10 << QDate(2010, 12, 25) << 0.0 << QDate(2011, 1, 4);
    QTest::newRow("days keep the time")
        << QChar('d') << -3 << QDate(2011, 3, 2) << 0.25 << QDate(2011, 2, 27);
    QTest::newRow("months keep the time")
        << QChar('m') << 2 << QDate(2011, 12, 31) << 0.75 << QDate(2012, 2, 29);
    QTest::newRow("years keep the time")
        << QChar('y') << -1 << QDate(2011, 6, 1) << 0.5 << QDate(2010, 6, 1);
}

void TestFoundationHelpers::addToDate()
{
    QFETCH(QChar, kind);
    QFETCH(int, amount);
    QFETCH(QDate, date);
    QFETCH(double, timeOfDay);
    QFETCH(QDate, expected);
    // A date plus a fraction of a day makes the value with a time of day; 0.25 is six in the
    // morning.
    const double result = fnAddToDate(kind, amount, daytime::fromDate(date) + timeOfDay);
    QCOMPARE(daytime::toDate(result), expected);
    // The exact value is checked as well as the date, so a result that moved the day but dropped
    // or changed the fraction fails.
    QCOMPARE(result, daytime::fromDate(expected) + timeOfDay);
}

// A kind other than m, y or d, here w, is expected to return the current time rather than a
// shifted date.
void TestFoundationHelpers::addToDateOtherKindGivesNow()
{
    const double before = daytime::now();
    const double result = fnAddToDate(QChar('w'), 5, daytime::fromDate(QDate(2000, 1, 1)));
    const double after = daytime::now();
    // Bracketing between two readings of now() proves the result is the time of the call, not the
    // 2000 date passed in.
    QVERIFY(result >= before);
    QVERIFY(result <= after);
}

void TestFoundationHelpers::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    // A replacement that contains the searched text is not searched again: banana becomes
    // baanaanaa, not an endless expansion.
    QTest::newRow("replacement holds find") << u"banana"_s << u"a"_s << u"aa"_s << u"baanaanaa"_s;
    QTest::newRow("longer find") << u"a--b--c"_s << u"--"_s << u"-"_s << u"a-b-c"_s;
    QTest::newRow("case matters") << u"Banana"_s << u"b"_s << u"x"_s << u"Banana"_s;
    // A U+0007 in the text is replaced by the replacement even though the searched text is "z".
    QTest::newRow("bell in the text replaced too") << u"x\u0007y"_s << u"z"_s << u"-"_s << u"x-y"_s;
    QTest::newRow("removal") << u"a, b, c"_s << u", "_s << u""_s << u"abc"_s;
}

void TestFoundationHelpers::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(fnReplaceAll(text, find, replacement), expected);
}

// Asking for more characters than the text holds gives the whole text, and asking for none gives
// empty text.
void TestFoundationHelpers::rightText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << u""_s << 3 << u""_s;
    QTest::newRow("shorter than the text") << u"abcdef"_s << 2 << u"ef"_s;
    QTest::newRow("as long as the text") << u"abc"_s << 3 << u"abc"_s;
    QTest::newRow("longer than the text") << u"abc"_s << 5 << u"abc"_s;
    QTest::newRow("none") << u"abc"_s << 0 << u""_s;
}

void TestFoundationHelpers::rightText()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(fnRightText(text, n), expected);
}

// Shorter text is filled on the left up to width; longer text keeps only its last width
// characters, so 1234567 at 4 gives 4567.
void TestFoundationHelpers::padLeft_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << u"123"_s << 6 << u"000123"_s;
    QTest::newRow("cut to its end") << u"1234567"_s << 4 << u"4567"_s;
    QTest::newRow("exact width") << u"1234"_s << 4 << u"1234"_s;
    QTest::newRow("empty text") << u""_s << 2 << u"00"_s;
}

void TestFoundationHelpers::padLeft()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(fnPadLeft(text, width, QChar('0')), expected);
}

void TestFoundationHelpers::webPageAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    QTest::newRow("complete") << u"http://www.reef.org/a"_s << u"http://www.reef.org/a"_s;
    QTest::newRow("www only") << u"www.reef.org"_s << u"http://www.reef.org"_s;
    QTest::newRow("bare host") << u"reef.org"_s << u"http://www.reef.org"_s;
    QTest::newRow("other scheme kept") << u"https://reef.org"_s << u"https://reef.org"_s;
    QTest::newRow("scheme later in the text")
        << u"reef.org/go?to=http://x.org"_s << u"http://www.reef.org/go?to=http://x.org"_s;
    QTest::newRow("mail") << u"mailto:ann@reef.org"_s << u"mailto:ann@reef.org"_s;
    QTest::newRow("port is no scheme") << u"reef.org:8080/a"_s << u"http://www.reef.org:8080/a"_s;
    QTest::newRow("blanks around") << u"  www.reef.org "_s << u"http://www.reef.org"_s;
    // Only http(s) and mailto open: an empty address is nothing to open.
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("script") << u"javascript:alert(1)"_s << QString();
    QTest::newRow("script in capitals") << u"JavaScript:alert(1)"_s << QString();
    QTest::newRow("script after blanks") << u" javascript:alert(1)"_s << QString();
    QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s << QString();
    QTest::newRow("other scheme") << u"ftp://reef.org/a"_s << QString();
    QTest::newRow("web without host") << u"http://"_s << QString();
    QTest::newRow("mail without recipient") << u"mailto:"_s << QString();
    QTest::newRow("nothing") << u" "_s << QString();
}

void TestFoundationHelpers::webPageAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    // Comparing through toString lets a rejected address, expected as QString(), match an empty
    // URL.
    QCOMPARE(fnWebPageAddress(address).toString(), expected);
}

// TMPDIR is pointed at a fresh temporary folder so the helper creates its folder there, with a
// trailing slash.
void TestFoundationHelpers::tempFolder()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString folder = fnTempFolder(QStringLiteral("Thalassix"));
    // TMPDIR is restored before any check, so a failing QCOMPARE cannot leave later tests with a
    // changed environment.
    qputenv("TMPDIR", saved);
    QCOMPARE(folder, temp.path() + QStringLiteral("/Thalassix/"));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestFoundationHelpers::deleteFolder_data()
{
    QTest::addColumn<bool>("withSubFolder");
    QTest::newRow("files only: folder removed") << false;
    QTest::newRow("with a sub-folder: folder stays") << true;
}

void TestFoundationHelpers::deleteFolder()
{
    QFETCH(bool, withSubFolder);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // The folder is passed with a trailing slash, as the helper takes folder paths.
    const QString folder = temp.filePath(QStringLiteral("download")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("plain.txt"), "x");
    writeFile(folder + QStringLiteral(".hidden"), "x");
    const QString readOnly = folder + QStringLiteral("readonly.txt");
    writeFile(readOnly, "x");
    // The owner may only read this file, yet the files-only row still expects the folder gone, so
    // read-only files must be deleted too.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    if (withSubFolder)
        QVERIFY(QDir().mkpath(folder + QStringLiteral("inner")));

    subDeleteFolder(folder);

    // The folder survives only when it held a sub-folder.
    QCOMPARE(QFileInfo::exists(folder), withSubFolder);
    if (withSubFolder) {
        // Hidden and read-only files are removed even then; only the sub-folder is left.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("inner")});
    }
}

// The destination starts with longer text, so a copy that only overwrote the first bytes would
// leave a stale tail behind.
void TestFoundationHelpers::fileCopy()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString source = temp.filePath(QStringLiteral("seed.dat"));
    const QString destination = temp.filePath(QStringLiteral("Thalassix.dat"));
    writeFile(source, "seed data");
    writeFile(destination, "an older, longer file");

    QVERIFY(fnShellFileOperation(source, destination));

    QCOMPARE(readFile(destination), QByteArray("seed data"));
    // The copy must end with read and write for its owner only, whatever the source's permissions.
    QCOMPARE(QFile::permissions(destination), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// A missing source makes the copy return false, and the existing destination must keep its
// content.
void TestFoundationHelpers::fileCopyKeepsDestinationWhenSourceIsMissing()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString destination = temp.filePath(QStringLiteral("Thalassix.dat"));
    writeFile(destination, "saved dives");

    QVERIFY(!fnShellFileOperation(temp.filePath(QStringLiteral("missing.dat")), destination));

    QCOMPARE(readFile(destination), QByteArray("saved dives"));
}

// Copying a file onto itself is reported as success and leaves the content as it was.
void TestFoundationHelpers::fileCopyOfSamePathDoesNothing()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Thalassix.dat"));
    writeFile(path, "saved dives");

    QVERIFY(fnShellFileOperation(path, path));

    QCOMPARE(readFile(path), QByteArray("saved dives"));
}

void TestFoundationHelpers::resampleSameSizeCopies()
{
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(qRgb(10, 20, 30));
    source.setPixel(2, 1, qRgb(200, 100, 50));
    QImage destination(3, 2, QImage::Format_RGB32);
    // The destination starts black and as RGB32, so a resample that did nothing would fail on both
    // format and colour.
    destination.fill(Qt::black);

    subResampleBitmap(source, destination);

    // The result is expected as RGB888 even though the destination came in as RGB32.
    QCOMPARE(destination.format(), QImage::Format_RGB888);
    QCOMPARE(rgbBytes(destination), rgbBytes(source));
}

void TestFoundationHelpers::resampleUpscale()
{
    // Worked by hand from the 16.16 weights: steps of 16384 both ways; the red
    // channel comes out as 16 x + 32 y, green stays 255 without overflowing.
    QImage source(2, 2, QImage::Format_RGB888);
    source.setPixel(0, 0, qRgb(0, 255, 0));
    source.setPixel(1, 0, qRgb(64, 255, 0));
    source.setPixel(0, 1, qRgb(128, 255, 0));
    source.setPixel(1, 1, qRgb(192, 255, 0));
    // Doubling 2×2 to 4×4 puts each destination pixel a quarter of a source step from its
    // neighbour.
    QImage destination(4, 4, QImage::Format_RGB32);

    subResampleBitmap(source, destination);

    QCOMPARE(destination.size(), QSize(4, 4));
    QCOMPARE(destination.format(), QImage::Format_RGB888);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            QCOMPARE(destination.pixel(x, y), qRgb(16 * x + 32 * y, 255, 0));
    }
}

void TestFoundationHelpers::resampleRoundsWeightsToNearest()
{
    // Third column: u = 43690 and f = 43690 × 1 ÷ 65536 = 0.67, rounded to 1, which
    // takes the last unit of weight off the bottom-left 255: 169 (170 if f were cut to 0).
    QImage source(2, 2, QImage::Format_RGB888);
    source.setPixel(0, 0, qRgb(0, 0, 0));
    source.setPixel(1, 0, qRgb(255, 0, 0));
    source.setPixel(0, 1, qRgb(255, 0, 0));
    source.setPixel(1, 1, qRgb(0, 0, 0));
    // Three destination columns from two source columns put the columns at 0, one third and two
    // thirds of a step.
    QImage destination(3, 1, QImage::Format_RGB888);

    subResampleBitmap(source, destination);

    QCOMPARE(qRed(destination.pixel(0, 0)), 0);
    // At one third along the top row, between 0 and 255: 255 ÷ 3 = 85.
    QCOMPARE(qRed(destination.pixel(1, 0)), 85);
    QCOMPARE(qRed(destination.pixel(2, 0)), 169);
}

void TestFoundationHelpers::resampleOnePixelWideColumn()
{
    // A one-pixel-wide source has no right neighbour for any column, and the
    // second row blends in the last source row. Both rows fall on whole source rows.
    QImage source(1, 3, QImage::Format_RGB888);
    source.setPixel(0, 0, qRgb(0, 50, 250));
    source.setPixel(0, 1, qRgb(20, 60, 230));
    source.setPixel(0, 2, qRgb(40, 70, 210));
    // Three source rows shrink to two destination rows, so every source column is the only column.
    QImage destination(1, 2, QImage::Format_RGB888);

    subResampleBitmap(source, destination);

    // Both rows must match source rows 0 and 1 exactly, with no blending from rows below.
    QCOMPARE(destination.pixel(0, 0), qRgb(0, 50, 250));
    QCOMPARE(destination.pixel(0, 1), qRgb(20, 60, 230));
}

// An empty name, a missing file and a .jpg that holds plain text must each make loading return
// false.
void TestFoundationHelpers::loadJpegFailures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("empty name") << u""_s;
    QTest::newRow("missing file") << u"missing.jpg"_s;
    QTest::newRow("not a JPEG") << u"text.jpg"_s;
}

void TestFoundationHelpers::loadJpegFailures()
{
    QFETCH(QString, fileName);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    writeFile(temp.filePath(QStringLiteral("text.jpg")), "not a picture");
    // The bitmap is filled and copied first so the check can prove a failed load leaves it
    // untouched.
    QImage bitmap(2, 3, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    const QImage before = bitmap;

    // The folder, ending in a slash, and the file name are passed separately.
    QVERIFY(!fnLoadJpeg(bitmap, temp.path() + QLatin1Char('/'), fileName));

    QCOMPARE(bitmap, before);
}

// A uniform blue picture is saved as JPEG and loaded back. Since JPEG is lossy, the check is a
// blue above 240 rather than 255, while the 8×5 size must come through exactly.
void TestFoundationHelpers::loadJpeg()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QImage picture(8, 5, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    QVERIFY(picture.save(temp.filePath(QStringLiteral("site.jpg")), "JPEG"));
    QImage bitmap;

    QVERIFY(fnLoadJpeg(bitmap, temp.path() + QLatin1Char('/'), QStringLiteral("site.jpg")));

    QCOMPARE(bitmap.size(), QSize(8, 5));
    QVERIFY(qBlue(bitmap.pixel(4, 2)) > 240);
}

// ProgressScope reaches the sink through the installed Context. The scope is destroyed while the
// exception unwinds, and that destruction must still close the progress.
void TestFoundationHelpers::progressScopeClosesWhenLoopThrows()
{
    RecordingProgress progress;
    Context context;
    context.progress = &progress;
    Context::install(&context);
    try {
        ProgressScope scope(3, QStringLiteral("Recalculating"));
        scope.step();
        scope.step();
        throw std::runtime_error("row failed");
    } catch (const std::runtime_error &) {
    }
    // Installing nullptr clears the pointer to this local context before it goes out of scope, so
    // later code cannot reach it.
    Context::install(nullptr);
    // Exactly one open, the two steps taken and one close: no extra step or second close.
    QCOMPARE(progress.calls,
             (QStringList{QStringLiteral("open 3 Recalculating"), QStringLiteral("step"),
                          QStringLiteral("step"), QStringLiteral("close")}));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestFoundationHelpers)
#include "tst_foundation_helpers.moc"
