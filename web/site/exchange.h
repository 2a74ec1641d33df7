#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// One request and its answer, as the site sees them: the HTTP server fills the request and
// sends the response, so every page can be exercised without a server.
namespace web {

struct WebRequest
{
    QString method = QStringLiteral("GET");
    QString path = QStringLiteral("/");
    QMap<QString, QString> params; // query string and form fields
    QMap<QString, QString> cookies;
    QString clientAddress;
    bool secure = false; // reached over TLS (directly or through a proxy)
    // What the browser says about where the request comes from; empty when it says nothing.
    QString host;      // the Host header
    QString origin;    // the Origin header
    QString fetchSite; // the Sec-Fetch-Site header

    QString param(const QString &name) const { return params.value(name); }
    bool isPost() const { return method == QLatin1String("POST"); }
};

struct WebResponse
{
    int status = 200;
    QString contentType = QStringLiteral("text/html; charset=utf-8");
    QByteArray body;
    QList<QPair<QString, QString>> headers;

    QString header(const QString &name) const
    {
        for (const auto &header : headers)
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        return {};
    }
};

} // namespace web
