#include "versions.h"

#include "platform/versionmarker.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <stdexcept>

namespace foundation {

namespace {

// Windows-1252 bytes 0x80-0x9F; the five unassigned bytes stand for the same
// control code, as Windows maps them.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned char toWindows1252(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    for (std::size_t i = 0; i < windows1252High.size(); ++i) {
        if (windows1252High[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray bytes;
    for (const char32_t codePoint : text.toUcs4())
        bytes.append(static_cast<char>(toWindows1252(codePoint)));
    return bytes;
}

unsigned char lowerWindows1252(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return c + 0x10;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

unsigned char lowerAt(const QByteArray &bytes, qsizetype i)
{
    return lowerWindows1252(static_cast<unsigned char>(bytes.at(i)));
}

// A match where '*' stands for any run of characters, empty included.
bool matchesWildcard(const QByteArray &text, const QByteArray &pattern)
{
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype retryAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern.at(p) == '*') {
            starAt = p++;
            retryAt = t;
        } else if (p < pattern.size() && lowerAt(pattern, p) == lowerAt(text, t)) {
            ++p;
            ++t;
        } else if (starAt >= 0) {
            p = starAt + 1;
            t = ++retryAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == '*')
        ++p;
    return p == pattern.size();
}

int compareAsText(const QByteArray &a, const QByteArray &b)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference = int(lowerAt(a, i)) - int(lowerAt(b, i));
        if (difference != 0)
            return difference;
    }
    return int(a.size() - b.size());
}

int versionPart(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) {
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid version number part").arg(text).toStdString());
    }
    return number;
}

// The first four parts; anything after the fourth is ignored.
std::array<int, 4> versionParts(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    return {versionPart(parts.at(0)), versionPart(parts.at(1)), versionPart(parts.at(2)),
            versionPart(parts.at(3))};
}

} // namespace

int fnCompareVersions(const QString &a, const QString &b)
{
    const QByteArray textA = encodeWindows1252(a);
    const QByteArray textB = encodeWindows1252(b);
    const QByteArray pattern("*.*.*.*");
    if (!matchesWildcard(textA, pattern) || !matchesWildcard(textB, pattern))
        return compareAsText(textA, textB);

    const std::array<int, 4> partsA = versionParts(a);
    const std::array<int, 4> partsB = versionParts(b);
    for (std::size_t i = 0; i < partsA.size(); ++i) {
        if (partsA[i] != partsB[i])
            return partsA[i] < partsB[i] ? -1 : 1;
    }
    return 0;
}

QString fnFileVersion(const QString &path)
{
    return platform::fileVersion(path);
}

} // namespace foundation
