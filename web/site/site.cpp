/*
 * Answers each request through handle. route checks, in order: the style sheet, control
 * characters, a POST from another site, the session the cookie names, the public pages and then
 * the session's CSRF token. After that, routePrivate maps the path to a page method. A WebError
 * thrown by any of them becomes a redirect or a message page with a matching status, and any other
 * exception becomes a 500. The safety headers are added to every answer last.
 */
#include "site.h"

#include "style.h"
#include "tokens.h"
#include "weberror.h"

namespace web {

namespace {

// One text for both a cross-site POST and a wrong token, so the page does not say which check
// failed.
const QString formRefused = QStringLiteral("This form did not come from this site, or it has "
                                           "expired. Please open the page again and repeat what "
                                           "you did.");

// What every answer says about itself: no scripts, frames or foreign form targets.
void addSafetyHeaders(WebResponse &response)
{
    // Nothing loads by default: styles and images come only from this site, forms post only to it,
    // and no page may be framed.
    response.headers.append({QStringLiteral("Content-Security-Policy"),
                             QStringLiteral("default-src 'none'; style-src 'self'; "
                                            "img-src 'self'; form-action 'self'; "
                                            "frame-ancestors 'none'; base-uri 'none'")});
    response.headers.append({QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff")});
    response.headers.append({QStringLiteral("Referrer-Policy"), QStringLiteral("same-origin")});
    // no-store applies only to HTML content types: the style sheet, answered as text/css, can be
    // cached.
    if (response.contentType.startsWith(QLatin1String("text/html")))
        response.headers.append({QStringLiteral("Cache-Control"), QStringLiteral("no-store")});
}

// Control characters mean nothing in a form or a cookie, and would reach the database in a
// diver's name: a request with any, tabs and line breaks in form fields aside, is refused.
bool hasControlCharacters(const QString &text, bool lineBreaksAllowed)
{
    for (const QChar c : text) {
        const bool lineBreak =
            c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
        // Other_Control covers both the C0 and C1 ranges. Tab, line feed and carriage return pass
        // only where line breaks are allowed: "a\tb" passes as a field value but is refused as a
        // cookie or a field name.
        if (c.category() == QChar::Other_Control && !(lineBreaksAllowed && lineBreak))
            return true;
    }
    return false;
}

bool hasControlCharacters(const WebRequest &request)
{
    // Field names never allow line breaks; field values do, for multi-line text.
    for (auto it = request.params.cbegin(); it != request.params.cend(); ++it)
        if (hasControlCharacters(it.key(), false) || hasControlCharacters(it.value(), true))
            return true;
    // Cookie names and values never allow them.
    for (auto it = request.cookies.cbegin(); it != request.cookies.cend(); ++it)
        if (hasControlCharacters(it.key(), false) || hasControlCharacters(it.value(), false))
            return true;
    return false;
}

// A POST sent from another site, as far as the browser tells: Sec-Fetch-Site where it sends
// it, else Origin. A request that says neither (an older browser, a program) still needs the
// form's token.
bool sentFromElsewhere(const WebRequest &request)
{
    // Sec-Fetch-Site decides when present: "same-origin" passes, and so does "none" (an address
    // typed or a bookmark). "same-site" and "cross-site" are refused.
    if (!request.fetchSite.isEmpty())
        return request.fetchSite != QLatin1String("same-origin") &&
               request.fetchSite != QLatin1String("none");
    // Without Origin the request is not counted as foreign; the token checks further on still
    // apply.
    if (request.origin.isEmpty())
        return false;
    const QString own =
        (request.secure ? QStringLiteral("https://") : QStringLiteral("http://")) + request.host;
    return request.host.isEmpty() || request.origin.compare(own, Qt::CaseInsensitive) != 0;
}

} // namespace

PageUser Site::Visit::user() const
{
    // Without a session, the menu is built for nobody.
    if (!session)
        return {};
    // The diver's name is shown when there is one, else the user name.
    return {session->diverName.isEmpty() ? session->userName : session->diverName, session->csrf,
            session->reviewer};
}

WebResponse fnHtmlResponse(int status, const QString &html)
{
    WebResponse response;
    response.status = status;
    response.body = html.toUtf8();
    return response;
}

WebResponse fnRedirect(const QString &location)
{
    WebResponse response;
    // 303 makes the browser follow with GET, so reloading the page after a form does not send the
    // form again.
    response.status = 303;
    response.headers.append({QStringLiteral("Location"), location});
    return response;
}

WebResponse fnMessagePage(int status, const QString &title, const QString &message,
                          const PageUser &user)
{
    return fnHtmlResponse(status, fnPage(title, fnProblems({message}), user));
}

WebResponse Site::handle(const WebRequest &request)
{
    // Only the cookie token is known here; the session is looked up in route. A WebError thrown
    // before that lookup shows a page without the user's menu.
    Visit visit{request, fnRequestCookie(request, sessionCookieName), std::nullopt};
    WebResponse response;
    try {
        response = route(visit);
    } catch (const WebError &e) {
        // SessionEnded sends the browser to the login page; the other kinds become message pages
        // with the status of their kind.
        switch (e.kind()) {
        case WebError::Kind::SessionEnded:
            response = fnRedirect(QStringLiteral("/login"));
            break;
        case WebError::Kind::Refused:
            response = fnMessagePage(403, QStringLiteral("Not allowed"), e.message(), visit.user());
            break;
        case WebError::Kind::NotFound:
            response = fnMessagePage(404, QStringLiteral("Not found"), e.message(), visit.user());
            break;
        case WebError::Kind::Invalid:
            response = fnMessagePage(400, QStringLiteral("Not saved"), e.message(), visit.user());
            break;
        case WebError::Kind::Stale:
            response = fnMessagePage(409, QStringLiteral("Not saved"), e.message(), visit.user());
            break;
        case WebError::Kind::Unavailable:
            // The Unavailable and unexpected-error pages are built with an empty user, so they
            // show no signed-in menu.
            response = fnMessagePage(503, QStringLiteral("Please try again"), e.message(), {});
            break;
        }
    } catch (const std::exception &) {
        // Its text may quote what the request carried: the log says only that it happened.
        qWarning("thalassix-web: a request ended in an unexpected error");
        response = fnMessagePage(500, QStringLiteral("Please try again"),
                                 QStringLiteral("Something went wrong on the internet logbook. "
                                                "Nothing was changed by this request."),
                                 {});
    }
    // Added after the catch, so error pages carry the same headers as normal pages.
    addSafetyHeaders(response);
    return response;
}

WebResponse Site::route(Visit &visit)
{
    const WebRequest &request = visit.request;
    // The style sheet is served before any check and without reading a session, so every page can
    // load it, the login page included.
    if (request.path == QLatin1String("/style.css")) {
        WebResponse response;
        response.contentType = QStringLiteral("text/css; charset=utf-8");
        response.body = fnStyleSheet();
        return response;
    }
    // Refused before the session lookup, so such a request never reaches the store.
    if (hasControlCharacters(request))
        return fnMessagePage(400, QStringLiteral("Not accepted"),
                             QStringLiteral("The request contained control characters, which the "
                                            "internet logbook does not take. Please remove them "
                                            "and try again."),
                             {});
    if (request.isPost() && sentFromElsewhere(request))
        return fnMessagePage(403, QStringLiteral("Form refused"), formRefused, {});
    // The cookie may name no session or one that has ended; session then stays empty.
    visit.session = m_store.session(visit.token);
    // Empty parts are skipped: "/dive//5/" routes like "/dive/5".
    const QStringList parts = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString first = parts.value(0);
    if (parts.isEmpty())
        return fnRedirect(visit.session ? QStringLiteral("/logbook") : QStringLiteral("/login"));
    // Login and catalogue are open without a session. The login POST is checked with the login
    // tokens, not the session's CSRF token.
    if (first == QLatin1String("login") && parts.size() == 1)
        return request.isPost() ? loginPost(visit) : loginPage(visit);
    if (first == QLatin1String("catalogue") && parts.size() == 1)
        return cataloguePage(visit);
    // Any other path, an unknown one too, leads to login without a session. Only signed-in users
    // see the 404 page.
    if (!visit.session)
        return fnRedirect(QStringLiteral("/login"));
    // Whatever changes something must come from a form of this site.
    if (request.isPost() &&
        !fnSameToken(request.param(QStringLiteral("csrf")), visit.session->csrf))
        return fnMessagePage(403, QStringLiteral("Form refused"), formRefused, visit.user());
    return routePrivate(visit, parts);
}

WebResponse Site::routePrivate(Visit &visit, const QStringList &parts)
{
    const bool post = visit.request.isPost();
    const QString first = parts.value(0);
    // logbook and profile answer only GET, and logout only POST. Any other method on these paths
    // falls through to 404.
    if (parts.size() == 1) {
        if (first == QLatin1String("logout") && post)
            return logoutPost(visit);
        if (first == QLatin1String("password"))
            return post ? passwordPost(visit) : passwordPage(visit);
        if (first == QLatin1String("logbook") && !post)
            return logbookPage(visit);
        if (first == QLatin1String("profile") && !post)
            return profilePage(visit);
        if (first == QLatin1String("review"))
            return post ? reviewPost(visit) : reviewPage(visit);
    }
    if (first == QLatin1String("dive") && parts.size() >= 2 && parts.size() <= 3) {
        // "new" counts only as a two-part path; "/dive/new/edit" fails toInt below and ends at
        // 404.
        if (parts.at(1) == QLatin1String("new") && parts.size() == 2)
            return post ? diveFormPost(visit, 0) : diveFormPage(visit, 0);
        bool ok = false;
        // Zero, negative and non-numeric ids end at 404. Id 0 stands for a new dive in the form
        // methods.
        const int logId = parts.at(1).toInt(&ok);
        if (ok && logId > 0) {
            const QString action = parts.value(2);
            // A POST to "/dive/5" has no action and ends at 404.
            if (action.isEmpty() && !post)
                return divePage(visit, logId);
            if (action == QLatin1String("edit"))
                return post ? diveFormPost(visit, logId) : diveFormPage(visit, logId);
            if (action == QLatin1String("delete"))
                return post ? deletePost(visit, logId) : deletePage(visit, logId);
        }
    }
    return fnMessagePage(404, QStringLiteral("Not found"),
                         QStringLiteral("There is no such page on the internet logbook."),
                         visit.user());
}

} // namespace web
