#pragma once

#include <QByteArray>
#include <QString>

namespace updates {

// Whether the detached Ed25519 signature was made over the data with the secret half of
// the public key (32 raw bytes). A key or signature of the wrong size is not valid.
bool fnSignatureValid(const QByteArray &data, const QByteArray &signature,
                      const QByteArray &publicKey);

// The public key the program trusts for its updates, set when it is built; empty when
// the build carries none, so that no archive is trusted.
QByteArray fnUpdatePublicKey();

} // namespace updates
