// Signs update archives for scripts/make-update: makes a key pair, or writes the detached
// Ed25519 signature FILE.sig of a file with the secret key kept in a key file.
#include <QCoreApplication>
#include <QFile>

#include <sodium.h>

#include <cstdio>

namespace {

int fail(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    return 1;
}

int makeKeyPair(const QString &keyFile)
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    QFile file(keyFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail("The key file cannot be created (it must not exist yet).");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QByteArray(reinterpret_cast<const char *>(secretKey), sizeof secretKey).toHex());
    sodium_memzero(secretKey, sizeof secretKey);
    // The public half is what the program is built with.
    std::printf("%s\n", QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey)
                            .toHex()
                            .constData());
    return 0;
}

int signFile(const QString &keyFile, const QString &path)
{
    QFile key(keyFile);
    QFile data(path);
    if (!key.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly))
        return fail("The key file or the file to sign cannot be read.");
    const QByteArray secretKey = QByteArray::fromHex(key.readAll().trimmed());
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return fail("The key file does not hold a signing key.");
    const QByteArray content = data.readAll();
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(content.constData()),
                         static_cast<unsigned long long>(content.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    QFile out(path + QStringLiteral(".sig"));
    if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size())
        return fail("The signature cannot be written.");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (sodium_init() < 0)
        return fail("libsodium cannot be initialised.");
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--new-key"))
        return makeKeyPair(arguments.at(2));
    if (arguments.size() == 3)
        return signFile(arguments.at(1), arguments.at(2));
    return fail("usage: thalassix-update-sign --new-key KEYFILE | KEYFILE FILE");
}
