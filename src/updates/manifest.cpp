/*
 * Builds, signs, opens and checks update manifests: a short text naming a version and the SHA-256
 * digest of its archive, signed with libsodium's crypto_sign. fnUpdateRefusal ties these together.
 * It opens the signed manifest with the public key, then checks the archive's digest, and finally
 * compares the version with the announced and running versions.
 */
#include "manifest.h"

#include "foundation/versions.h"
#include "updatemessages.h"

#include <QCryptographicHash>
#include <QList>
#include <QRegularExpression>

#include <sodium.h>

#include <stdexcept>

namespace updates {

namespace {

const QByteArray formatLine = QByteArrayLiteral("thalassix-update-manifest 1");
const QByteArray versionKey = QByteArrayLiteral("version ");
const QByteArray digestKey = QByteArrayLiteral("sha256 ");

std::optional<TUpdateManifest> parseManifest(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    // The text must be exactly the format line, a version line and a digest line, each ending in
    // '\n' with nothing after. Splitting on '\n' then gives four parts, the last one empty, which
    // is the shape fnManifestText writes.
    if (lines.size() != 4 || lines.at(0) != formatLine || !lines.at(1).startsWith(versionKey) ||
        !lines.at(2).startsWith(digestKey) || !lines.at(3).isEmpty())
        return std::nullopt;
    static const QRegularExpression versionNumber(QStringLiteral("^\\d+(\\.\\d+){3}$"));
    static const QRegularExpression hexDigest(QStringLiteral("^[0-9a-f]{64}$"));
    const QString version = QString::fromLatin1(lines.at(1).mid(versionKey.size()));
    const QString digest = QString::fromLatin1(lines.at(2).mid(digestKey.size()));
    if (!versionNumber.match(version).hasMatch() || !hexDigest.match(digest).hasMatch())
        return std::nullopt;
    return TUpdateManifest{version, QByteArray::fromHex(digest.toLatin1())};
}

// fnCompareVersions, with a text that is not a version number sorting first.
int compareVersions(const QString &a, const QString &b)
{
    try {
        return foundation::fnCompareVersions(a, b);
    } catch (const std::invalid_argument &) {
        return -1;
    }
}

} // namespace

QByteArray fnManifestText(const TUpdateManifest &manifest)
{
    return formatLine + '\n' + versionKey + manifest.version.toLatin1() + '\n' + digestKey +
           manifest.sha256.toHex() + '\n';
}

TUpdateManifest fnArchiveManifest(const QString &version, const QByteArray &archive)
{
    return {version, QCryptographicHash::hash(archive, QCryptographicHash::Sha256)};
}

QByteArray fnSignedManifest(const TUpdateManifest &manifest, const QByteArray &secretKey)
{
    const QByteArray text = fnManifestText(manifest);
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    // crypto_sign in combined mode puts the signature before the text, so the result is
    // crypto_sign_BYTES longer than the text. An empty result means libsodium could not start or
    // the key has the wrong size.
    QByteArray signedManifest(text.size() + crypto_sign_BYTES, '\0');
    crypto_sign(reinterpret_cast<unsigned char *>(signedManifest.data()), nullptr,
                reinterpret_cast<const unsigned char *>(text.constData()),
                static_cast<unsigned long long>(text.size()),
                reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signedManifest;
}

std::optional<TUpdateManifest> fnOpenSignedManifest(const QByteArray &signedManifest,
                                                    const QByteArray &publicKey)
{
    if (sodium_init() < 0 || publicKey.size() != crypto_sign_PUBLICKEYBYTES ||
        signedManifest.size() < crypto_sign_BYTES)
        return std::nullopt;
    // The opened text is at most the signed size less the signature. crypto_sign_open fails, and
    // nothing is returned, when the signature does not match the key.
    QByteArray text(signedManifest.size() - crypto_sign_BYTES, '\0');
    unsigned long long textSize = 0;
    if (crypto_sign_open(reinterpret_cast<unsigned char *>(text.data()), &textSize,
                         reinterpret_cast<const unsigned char *>(signedManifest.constData()),
                         static_cast<unsigned long long>(signedManifest.size()),
                         reinterpret_cast<const unsigned char *>(publicKey.constData())) != 0)
        return std::nullopt;
    // Cuts the buffer down to the text size that crypto_sign_open reports.
    text.truncate(static_cast<qsizetype>(textSize));
    return parseManifest(text);
}

QString fnUpdateRefusal(const QByteArray &archive, const QByteArray &signedManifest,
                        const QByteArray &publicKey, const QString &announcedVersion,
                        const QString &runningVersion)
{
    const std::optional<TUpdateManifest> manifest = fnOpenSignedManifest(signedManifest, publicKey);
    // An empty result accepts the update; otherwise the first check that fails, in the order
    // below, gives the message.
    if (!manifest)
        return QString::fromLatin1(msgNotSigned);
    if (manifest->sha256 != fnArchiveManifest(manifest->version, archive).sha256)
        return QString::fromLatin1(msgNotTheSignedArchive);
    // If fnCompareVersions throws for either text, compareVersions gives -1, which fails both this
    // check and the next one.
    if (compareVersions(manifest->version, announcedVersion) != 0)
        return QString::fromLatin1(msgNotAnnounced).arg(manifest->version, announcedVersion);
    if (compareVersions(manifest->version, runningVersion) <= 0)
        return QString::fromLatin1(msgNotNewer).arg(manifest->version, runningVersion);
    return {};
}

QByteArray fnUpdatePublicKey()
{
    return QByteArray::fromHex(QByteArrayLiteral(THALASSIX_UPDATE_PUBLIC_KEY));
}

} // namespace updates
