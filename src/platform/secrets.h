#pragma once

#include <QString>

#include <optional>

namespace platform {

// Stored passwords are sealed with a random per-user key kept in a file only the user
// can read. The key is created on first use.

// The key file: $APPDATA/Thalassix/secret.key when APPDATA is set, else in the XDG
// config home.
QString secretKeyFile();

// "v1:" followed by base64 of nonce and sealed text. Throws std::runtime_error when
// the key cannot be created or read.
QString protectSecret(const QString &clear);

// The clear text, or nothing when the text was not sealed with this user's key or
// was altered.
std::optional<QString> unprotectSecret(const QString &stored);

// 256 random bits as 64 hexadecimal digits: a token that only its holder can know. Throws
// std::runtime_error when the encryption library cannot start.
QString newRandomToken();

} // namespace platform
