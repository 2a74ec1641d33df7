#include "httpbridge.h"

#include "site/tokens.h"

#include <httplib.h>

namespace webserver {

web::WebRequest fnWebRequest(const httplib::Request &request)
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
    given.cookies = web::fnParseCookies(QString::fromStdString(request.get_header_value("Cookie")));
    given.clientAddress = QString::fromStdString(request.remote_addr);
    // A proxy that ends TLS says so; the cookies are then sent over TLS only.
    given.secure = request.get_header_value("X-Forwarded-Proto") == "https";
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
