/*
 * Unpacks a zip update archive into a folder with libzip, in two passes over the entries. The
 * first pass checks every name and Unix attribute, and only after that does the second pass write
 * each entry. Any failure throws platform::Error through failArchive. Once writing has begun, a
 * failure removes the target folder before the error is passed on.
 */
#include "extraction.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace updates {

namespace {

// Zip entries made on Unix keep their file mode in the upper 16 bits of the external attributes.
constexpr unsigned unixModeShift = 16;

using ArchivePtr = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using EntryPtr = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

[[noreturn]] void failArchive(const QString &archivePath, const QString &why)
{
    throw platform::Error(QStringLiteral("The update archive %1 cannot be unpacked: %2")
                              .arg(QDir::toNativeSeparators(archivePath), why));
}

ArchivePtr openArchive(const QString &archivePath)
{
    int code = 0;
    // The archive is opened read-only with ZIP_CHECKCONS, so libzip runs its extra consistency
    // checks at opening instead of failing partway through writing.
    zip_t *archive =
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        failArchive(archivePath, why);
    }
    return ArchivePtr(archive, &zip_discard);
}

bool isSymbolicLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // An entry whose attributes cannot be read is not treated as a link.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> unixModeShift);
}

// Every entry is checked before anything is written, so a bad entry installs nothing.
void checkEntries(zip_t *archive, const QString &archivePath)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const QString name = QString::fromUtf8(zip_get_name(archive, index, 0));
        if (!fnEntryNameSafe(name))
            failArchive(archivePath,
                        QStringLiteral("the entry \"%1\" lies outside its folder").arg(name));
        if (isSymbolicLink(archive, index))
            failArchive(archivePath,
                        QStringLiteral("the entry \"%1\" is a symbolic link").arg(name));
    }
}

void extractEntry(zip_t *archive, zip_uint64_t index, const QDir &target,
                  const QString &archivePath)
{
    const QString name = QString::fromUtf8(zip_get_name(archive, index, 0));
    const QString path = target.filePath(name);
    // A name ending in a slash is a folder entry, so only the folder is created.
    if (name.endsWith(u'/')) {
        if (!QDir().mkpath(path))
            failArchive(archivePath, QStringLiteral("the folder %1 cannot be created").arg(path));
        return;
    }
    // The file's parent folders are created as well, because an archive need not list folder
    // entries before the files inside them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    EntryPtr entry(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!entry)
        failArchive(archivePath, QString::fromUtf8(zip_strerror(archive)));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failArchive(archivePath, out.errorString());
    char buffer[65536];
    for (;;) {
        // Copies in 64 KiB chunks: zip_fread returns 0 at the end of the entry and a negative
        // count on failure.
        const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof buffer);
        if (read < 0)
            failArchive(archivePath, QString::fromUtf8(zip_file_strerror(entry.get())));
        if (read == 0)
            break;
        if (out.write(buffer, read) != read)
            failArchive(archivePath, out.errorString());
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Adds the owner's execute permission to the written file when the Unix mode stored in the
    // archive has it; every other file keeps the permissions QFile created it with.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX && (attributes >> unixModeShift) & S_IXUSR)
        out.setPermissions(out.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

} // namespace

bool fnEntryNameSafe(const QString &name)
{
    // Rejects absolute names: those starting with either kind of slash, and those with a drive
    // letter such as "C:".
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') ||
        (name.size() > 1 && name.at(1) == u':'))
        return false;
    // Both separators count, so "a\\..\\b" splits into "a", "..", "b" and is refused, while a step
    // such as "a..b" passes.
    const QStringList steps = QString(name).replace(u'\\', u'/').split(u'/');
    return !steps.contains(QStringLiteral(".."));
}

void subExtractArchive(const QString &archivePath, const QString &folder)
{
    ArchivePtr archive = openArchive(archivePath);
    checkEntries(archive.get(), archivePath);
    QDir target(folder);
    if (!QDir().mkpath(folder))
        failArchive(archivePath, QStringLiteral("the folder %1 cannot be created").arg(folder));
    try {
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i)
            extractEntry(archive.get(), static_cast<zip_uint64_t>(i), target, archivePath);
    } catch (...) {
        // Removes the target folder with everything in it, including files written by earlier
        // entries, then rethrows the same exception.
        target.removeRecursively();
        throw;
    }
}

} // namespace updates
