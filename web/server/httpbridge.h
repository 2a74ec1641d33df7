#pragma once

#include "site/exchange.h"
#include "site/proxies.h"

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

// Between cpp-httplib's requests and responses and the site's.
namespace webserver {

web::WebRequest fnWebRequest(const httplib::Request &request, const web::TrustedProxies &proxies);
void subSendResponse(const web::WebResponse &answer, httplib::Response &response);

} // namespace webserver
