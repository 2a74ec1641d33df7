#include "versionmarker.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QStringList>

#include <optional>

namespace platform {

namespace {

constexpr int partCount = 4;
constexpr int maxPart = 65535;
constexpr int maxPartDigits = 5;

// Assembled at run time so that this reader does not carry a marker of its own.
QByteArray markerPrefix()
{
    return QByteArray("@@THALASSIX") + QByteArray("-VERSION@@:");
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Parses exactly four dot-separated numbers at the start of text, ending at a NUL or
// at the end of the data.
std::optional<QString> parseVersion(QByteArrayView text)
{
    QStringList parts;
    qsizetype pos = 0;
    for (int part = 0; part < partCount; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return std::nullopt;
            ++pos;
        }
        const qsizetype start = pos;
        int value = 0;
        while (pos < text.size() && isDigit(text[pos]) && pos - start < maxPartDigits) {
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos == start || value > maxPart)
            return std::nullopt;
        parts.append(QString::number(value));
    }
    if (pos < text.size() && text[pos] != '\0')
        return std::nullopt;
    return parts.join(u'.');
}

QString findVersion(QByteArrayView data)
{
    const QByteArray prefix = markerPrefix();
    for (qsizetype at = data.indexOf(prefix); at >= 0; at = data.indexOf(prefix, at + 1)) {
        if (const auto version = parseVersion(data.sliced(at + prefix.size())))
            return *version;
    }
    return {};
}

} // namespace

QString fileVersion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    if (const uchar *mapped = file.map(0, file.size()))
        return findVersion(QByteArrayView(reinterpret_cast<const char *>(mapped), file.size()));
    // Files that cannot be mapped (pipes, some file systems) are read whole.
    return findVersion(file.readAll());
}

} // namespace platform
