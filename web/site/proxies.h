#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

// The proxies in front of the site that its settings name. Only their word about the client
// (X-Forwarded-For, X-Forwarded-Proto) counts: anyone else could write anything there.
namespace web {

class TrustedProxies
{
public:
    // Each entry an address or a subnet (address/prefix length); nothing when one does not
    // parse, with it in `bad`.
    static std::optional<TrustedProxies> fromList(const QStringList &entries, QString *bad);

    bool contains(const QString &address) const;

private:
    QList<QPair<QHostAddress, int>> m_subnets;
};

struct ForwardedClient
{
    QString address;
    bool secure = false; // the client reached the proxy over TLS
};

// The client of a connection from `peer`. From a named proxy: the right-most address of
// X-Forwarded-For (all its headers in order) that is not itself a named proxy, and the
// right-most X-Forwarded-Proto; from anyone else: the peer, whatever it says.
ForwardedClient fnForwardedClient(const TrustedProxies &proxies, const QString &peer,
                                  const QStringList &forwardedFor,
                                  const QStringList &forwardedProto);

} // namespace web
