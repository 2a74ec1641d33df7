/*
 * Builds update-test fixtures: a signing key pair, detached signatures, a signed manifest for an
 * archive, and zip archives assembled from entries. makeKeyPair runs libsodium's initialisation,
 * which sign does not repeat, so makeKeyPair goes first.
 */
#include "testarchives.h"

#include "updates/manifest.h"

#include <QFile>
#include <QTemporaryDir>

#include <sodium.h>
#include <sys/stat.h>
#include <zip.h>

TKeyPair makeKeyPair()
{
    // If initialisation fails, both keys come back empty.
    if (sodium_init() < 0)
        return {};
    TKeyPair keys{QByteArray(crypto_sign_PUBLICKEYBYTES, '\0'),
                  QByteArray(crypto_sign_SECRETKEYBYTES, '\0')};
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(keys.publicKey.data()),
                        reinterpret_cast<unsigned char *>(keys.secretKey.data()));
    return keys;
}

QByteArray sign(const QByteArray &data, const QByteArray &secretKey)
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    // No length is written back, since a detached signature is always crypto_sign_BYTES long.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

QByteArray releaseManifest(const QByteArray &archive, const QString &version,
                           const QByteArray &secretKey)
{
    return updates::fnSignedManifest(updates::fnArchiveManifest(version, archive), secretKey);
}

QByteArray makeZip(const QList<TEntry> &entries)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    int code = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const TEntry &entry : entries) {
        // Passing 0 makes libzip read each entry's bytes in place, so entries must outlive
        // zip_close, which writes them.
        zip_source_t *source =
            zip_source_buffer(archive, entry.content.constData(), entry.content.size(), 0);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // Unix file type and permissions sit in the high 16 bits of the external attributes.
        const zip_uint32_t mode = entry.symlink ? (S_IFLNK | 0777) : (S_IFREG | 0755);
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX, mode << 16);
    }
    zip_close(archive);
    // The file is read back after closing, and the temporary directory goes when dir leaves scope.
    QFile file(QFile::decodeName(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
