#include "httpbridge.h"

#include "site/tokens.h"

#include <httplib.h>

namespace webserver {

namespace {

// Every value of a header, in order. Read whole: cpp-httplib's own getter cuts a value at a
// NUL, which the site should see and refuse.
QStringList headers(const httplib::Request &request, const char *name)
{
    QStringList values;
    const auto [first, last] = request.headers.equal_range(name);
    for (auto it = first; it != last; ++it)
        values.append(QString::fromStdString(it->second));
    return values;
}

QString header(const httplib::Request &request, const char *name)
{
    return headers(request, name).value(0);
}

} // namespace

web::WebRequest fnWebRequest(const httplib::Request &request, const web::TrustedProxies &proxies)
{
    web::WebRequest given;
    given.method = QString::fromStdString(request.method);
    given.path = QString::fromStdString(request.path);
    // Query string and form fields; the first value of a name counts.
    for (const auto &[name, value] : request.params) {
        const QString key = QString::fromStdString(name);
        if (!given.params.contains(key))
            given.params.insert(key, QString::fromStdString(value));
    }
    given.cookies = web::fnParseCookies(header(request, "Cookie"));
    // A named proxy that ends TLS says so; the cookies are then sent over TLS only.
    const web::ForwardedClient client = web::fnForwardedClient(
        proxies, QString::fromStdString(request.remote_addr), headers(request, "X-Forwarded-For"),
        headers(request, "X-Forwarded-Proto"));
    given.clientAddress = client.address;
    given.secure = client.secure;
    given.host = header(request, "Host");
    given.origin = header(request, "Origin");
    given.fetchSite = header(request, "Sec-Fetch-Site");
    return given;
}

void subSendResponse(const web::WebResponse &answer, httplib::Response &response)
{
    response.status = answer.status;
    for (const auto &[name, value] : answer.headers)
        response.set_header(name.toStdString(), value.toStdString());
    response.set_content(answer.body.constData(), size_t(answer.body.size()),
                         answer.contentType.toStdString().c_str());
}

} // namespace webserver
