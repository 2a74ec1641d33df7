#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace updates {

// What the release key signs for an update: the program version the archive holds and the
// archive's SHA-256, so that a signed archive cannot be offered again as another version.
struct TUpdateManifest
{
    QString version;
    QByteArray sha256; // 32 raw bytes
};

// The manifest's text as it is signed: a first line naming the format, then one line each
// for the version and the hexadecimal digest.
QByteArray fnManifestText(const TUpdateManifest &manifest);

// The manifest of an archive: its version and digest.
TUpdateManifest fnArchiveManifest(const QString &version, const QByteArray &archive);

// The manifest signed with the secret key in libsodium's combined form (signature, then
// text), as the release tool writes it; empty for a key of the wrong size.
QByteArray fnSignedManifest(const TUpdateManifest &manifest, const QByteArray &secretKey);

// The signed manifest (libsodium's combined form: signature, then text) opened with the
// public key; nothing when the signature is not the key's or the text is not a manifest.
std::optional<TUpdateManifest> fnOpenSignedManifest(const QByteArray &signedManifest,
                                                    const QByteArray &publicKey);

// What an update must be to be unpacked: the archive has the digest of a manifest that the
// key signed, and the manifest's version is the one the central list announced and newer
// than the running program. Empty when it is; otherwise the line that tells the diver why
// not. A version that is not a version number counts as not newer.
QString fnUpdateRefusal(const QByteArray &archive, const QByteArray &signedManifest,
                        const QByteArray &publicKey, const QString &announcedVersion,
                        const QString &runningVersion);

// The public key the program trusts for its updates, set when it is built; empty when
// the build carries none, so that no update is trusted.
QByteArray fnUpdatePublicKey();

} // namespace updates
