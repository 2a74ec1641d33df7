/*
 * Checks the libpq connection parts before a connection to the internet logbook is made.
 * fnLoopbackServer fills an empty host or hostaddr from PGHOST and PGHOSTADDR. It then splits each
 * value into its comma-separated entries and requires every entry to be on this computer.
 * subRequireVerifiedTls skips that rule for such a server. Anywhere else it accepts only
 * sslmode=verify-full and adds the mode and a CA file where the parts name none.
 */
#include "connectionsecurity.h"

#include "syncerror.h"

#include <QStringList>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace synchronise {

namespace {

const QString verifyFull = QStringLiteral("verify-full");

bool loopbackAddress(const QString &text)
{
    const QByteArray address = text.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, address.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

// An empty entry of a host list is libpq's default, its local socket.
bool loopbackHost(const QString &host)
{
    // Socket paths ("/…" or "@…"), localhost in any case, and loopback addresses count as this
    // computer.
    return host.isEmpty() || host.startsWith(u'/') || host.startsWith(u'@') ||
           host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           loopbackAddress(host);
}

// libpq takes a comma-separated list of hosts and tries each in turn.
bool everyEntry(const QString &list, bool (*loopback)(const QString &))
{
    const QStringList entries = list.split(u',');
    return std::all_of(entries.cbegin(), entries.cend(),
                       [loopback](const QString &entry) { return loopback(entry.trimmed()); });
}

} // namespace

bool fnLoopbackServer(const QMap<QString, QString> &parts)
{
    // libpq takes from its environment what the parts leave empty.
    const auto given = [&parts](const char *key, const char *variable) {
        const QString value = parts.value(QLatin1String(key));
        return value.isEmpty() ? qEnvironmentVariable(variable) : value;
    };
    const QString host = given("host", "PGHOST");
    const QString address = given("hostaddr", "PGHOSTADDR");
    return everyEntry(host, loopbackHost) &&
           (address.isEmpty() || everyEntry(address, loopbackAddress));
}

void subRequireVerifiedTls(QMap<QString, QString> &parts)
{
    if (fnLoopbackServer(parts))
        return;
    // A missing sslmode reads as verify-full and so passes the check.
    const QString mode = parts.value(QStringLiteral("sslmode"), verifyFull);
    if (mode != verifyFull)
        throw SyncError(
            QStringLiteral("The connection string asks for sslmode=%1, but an internet logbook "
                           "that is not on this computer is reached only over TLS with its "
                           "certificate verified (sslmode=verify-full, with the CA file in "
                           "sslrootcert).")
                .arg(mode));
    // The required mode is written even when the parts named it already, so the parts always carry
    // it.
    parts.insert(QStringLiteral("sslmode"), verifyFull);
    // The system bundle is added only when the parts name no CA file of their own.
    if (!parts.contains(QStringLiteral("sslrootcert")))
        parts.insert(QStringLiteral("sslrootcert"), QLatin1String(systemCaFile));
}

} // namespace synchronise
