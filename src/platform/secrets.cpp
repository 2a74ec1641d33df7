#include "secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>
#include <stdexcept>

namespace platform {

namespace {

const QString formatTag = QStringLiteral("v1:");

void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("The encryption library could not be started.");
}

void wipe(QByteArray &bytes)
{
    sodium_memzero(bytes.data(), size_t(bytes.size()));
}

QString configHome()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    return fromEnvironment.isEmpty() ? QDir::homePath() + u"/.config" : fromEnvironment;
}

std::optional<QByteArray> readKey()
{
    QFile file(secretKeyFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
    if (key.size() != crypto_secretbox_KEYBYTES) {
        wipe(key);
        return std::nullopt;
    }
    return key;
}

// A key file that is missing or damaged is replaced: what it sealed is lost either way.
QByteArray createKey()
{
    const QString path = secretKeyFile();
    const auto failed = [&path] {
        return std::runtime_error(
            QStringLiteral("The key file %1 could not be written.").arg(path).toStdString());
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw failed();
    QFile::remove(path);

    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(key) == key.size() && file.flush();
    if (!written) {
        wipe(key);
        throw failed();
    }
    return key;
}

QByteArray keyForSealing()
{
    if (std::optional<QByteArray> key = readKey())
        return *key;
    return createKey();
}

} // namespace

QString secretKeyFile()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    const QString folder = appData.isEmpty() ? configHome() : appData;
    return QDir::cleanPath(folder + u"/Thalassix/secret.key");
}

QString newRandomToken()
{
    initSodium();
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return QString::fromLatin1(bytes.toHex());
}

QString protectSecret(const QString &clear)
{
    initSodium();
    QByteArray key = keyForSealing();

    QByteArray message = clear.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                      Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          quint64(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    wipe(message);
    wipe(key);
    return formatTag + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> unprotectSecret(const QString &stored)
{
    if (!stored.startsWith(formatTag))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(stored.sliced(formatTag.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray &sealed = decoded.decoded;
    if (sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;

    initSodium();
    std::optional<QByteArray> key = readKey();
    if (!key)
        return std::nullopt;

    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const qsizetype cipherSize = sealed.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray message(cipherSize - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const bool opened =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, quint64(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char *>(key->constData())) == 0;
    wipe(*key);
    if (!opened)
        return std::nullopt;
    const QString clear = QString::fromUtf8(message);
    wipe(message);
    return clear;
}

} // namespace platform
