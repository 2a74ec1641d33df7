#pragma once

#include <QMap>
#include <QString>

namespace synchronise {

// The CA file a server elsewhere is verified against when the connection string names none
// in `sslrootcert`: the system's certificate bundle.
inline constexpr const char *systemCaFile = "/etc/ssl/certs/ca-certificates.crt";

// Whether the connection parts reach a server on this computer only: every host given is
// "localhost", a loopback address or a socket folder, and every host address a loopback
// address. Where the parts leave them empty, libpq's PGHOST and PGHOSTADDR decide, and
// without those its local socket.
bool fnLoopbackServer(const QMap<QString, QString> &parts);

// A server elsewhere is reached over TLS with its certificate verified: sslmode=verify-full
// is added where the parts name no sslmode, with the system's CA file where they name no
// sslrootcert. Any other sslmode throws SyncError. A server on this computer is left as the
// parts say.
void subRequireVerifiedTls(QMap<QString, QString> &parts);

} // namespace synchronise
