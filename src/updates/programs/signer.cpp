// Signs update archives for scripts/make-update: makes a key pair, or writes the signed
// manifest of an archive (the version stamped into the program it holds, and the archive's
// SHA-256) beside it, with the secret key kept in a key file.
#include "foundation/versions.h"
#include "updates/manifest.h"
#include "updates/updatemessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cstdio>

namespace {

// Prints the message on its own line to standard error and returns 1, so each caller can return
// its result straight away as the exit code.
int fail(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    return 1;
}

// Writes the secret key as hexadecimal text to a new file and prints the public key as hexadecimal
// on standard output. NewOnly makes the open fail when the file already exists, so an earlier key
// file is never overwritten.
int makeKeyPair(const QString &keyFile)
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    QFile file(keyFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail("The key file cannot be created (it must not exist yet).");
    // Asks for read and write permission for the owner only, before the secret key is written.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QByteArray(reinterpret_cast<const char *>(secretKey), sizeof secretKey).toHex());
    // Clears the secret key from the stack buffer once its hexadecimal text has been written.
    sodium_memzero(secretKey, sizeof secretKey);
    // The public half is what the program is built with.
    std::printf("%s\n", QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey)
                            .toHex()
                            .constData());
    return 0;
}

// Reads the key file and the whole archive, takes the version stamped into the program file, and
// writes the signed manifest as webupdate.manifest in the archive's folder, then prints its path.
// The key text is trimmed before it is decoded from hexadecimal. A key of the wrong size makes
// fnSignedManifest return an empty array, which is reported as no signing key.
int signArchive(const QString &keyFile, const QString &archivePath, const QString &programPath)
{
    QFile key(keyFile);
    QFile archive(archivePath);
    if (!key.open(QIODevice::ReadOnly) || !archive.open(QIODevice::ReadOnly))
        return fail("The key file or the archive cannot be read.");
    const QString version = foundation::fnFileVersion(programPath);
    if (version.isEmpty())
        return fail("The program carries no version marker.");
    const QByteArray signedManifest =
        updates::fnSignedManifest(updates::fnArchiveManifest(version, archive.readAll()),
                                  QByteArray::fromHex(key.readAll().trimmed()));
    if (signedManifest.isEmpty())
        return fail("The key file does not hold a signing key.");
    QFile out(QFileInfo(archivePath).dir().filePath(QString::fromLatin1(updates::manifestName)));
    // A short write fails just as a failed open does. WriteOnly truncates the file, so any earlier
    // manifest in that folder is replaced.
    if (!out.open(QIODevice::WriteOnly) || out.write(signedManifest) != signedManifest.size())
        return fail("The manifest cannot be written.");
    std::printf("%s\n", qPrintable(out.fileName()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // sodium_init has to succeed before key generation or signing can call libsodium.
    if (sodium_init() < 0)
        return fail("libsodium cannot be initialised.");
    // The argument list includes the program's own name, so a size of 3 means two parameters and a
    // size of 4 means three; any other count prints the usage.
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--new-key"))
        return makeKeyPair(arguments.at(2));
    if (arguments.size() == 4)
        return signArchive(arguments.at(1), arguments.at(2), arguments.at(3));
    return fail("usage: thalassix-update-sign --new-key KEYFILE | KEYFILE ARCHIVE PROGRAM");
}
