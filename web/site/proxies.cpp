#include "proxies.h"

namespace web {

namespace {

// IPv4 peers of an IPv6 socket come as ::ffff:a.b.c.d; the settings name them as a.b.c.d.
QHostAddress plainAddress(const QString &text)
{
    const QHostAddress address(text.trimmed());
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(ipv4) : address;
}

// The comma-separated values of a header that may come several times, in order.
QStringList listValues(const QStringList &headers)
{
    QStringList values;
    for (const QString &header : headers)
        for (const QString &value : header.split(QLatin1Char(',')))
            values.append(value.trimmed());
    return values;
}

} // namespace

std::optional<TrustedProxies> TrustedProxies::fromList(const QStringList &entries, QString *bad)
{
    TrustedProxies proxies;
    for (const QString &entry : entries) {
        QPair<QHostAddress, int> subnet;
        if (entry.contains(QLatin1Char('/'))) {
            subnet = QHostAddress::parseSubnet(entry.trimmed());
        } else {
            const QHostAddress address = plainAddress(entry);
            subnet = {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
        }
        if (subnet.first.isNull()) {
            if (bad)
                *bad = entry;
            return std::nullopt;
        }
        proxies.m_subnets.append(subnet);
    }
    return proxies;
}

bool TrustedProxies::contains(const QString &address) const
{
    const QHostAddress plain = plainAddress(address);
    if (plain.isNull())
        return false;
    for (const auto &subnet : m_subnets)
        if (plain.isInSubnet(subnet))
            return true;
    return false;
}

ForwardedClient fnForwardedClient(const TrustedProxies &proxies, const QString &peer,
                                  const QStringList &forwardedFor,
                                  const QStringList &forwardedProto)
{
    if (!proxies.contains(peer))
        return {peer, false};
    // Each proxy appends the address it was reached from: walk back past our own proxies.
    QString client = peer;
    const QStringList hops = listValues(forwardedFor);
    for (auto hop = hops.crbegin(); hop != hops.crend(); ++hop) {
        const QHostAddress address = plainAddress(*hop);
        if (address.isNull())
            break; // not written by a proxy of ours: the last one we trust is the client
        client = address.toString();
        if (!proxies.contains(client))
            break;
    }
    const QStringList protocols = listValues(forwardedProto);
    return {client, !protocols.isEmpty() &&
                        protocols.last().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0};
}

} // namespace web
