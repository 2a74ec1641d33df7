#pragma once

#include "diveform.h"
#include "exchange.h"
#include "html.h"
#include "logintokens.h"
#include "webstore.h"

#include <optional>

// The web site: answers each request with a page, a redirect or a refusal. Pages that
// show or change a diver's data need a session; every form that changes something
// carries the session's CSRF token (the login form one of its own) and, where the browser
// says where it was sent from, was sent from this site.
namespace web {

class Site
{
public:
    // loginKey: see LoginTokens.
    explicit Site(WebStore &store, const QByteArray &loginKey = {})
        : m_store(store), m_loginTokens(loginKey)
    {
    }

    // Never throws: failures become error pages.
    WebResponse handle(const WebRequest &request);

    static constexpr int pageSize = 25;

private:
    struct Visit
    {
        const WebRequest &request;
        QString token;
        std::optional<SessionInfo> session;
        PageUser user() const;
    };

    WebResponse route(Visit &visit);
    WebResponse routePrivate(Visit &visit, const QStringList &parts);

    WebResponse loginPage(const Visit &visit, const QStringList &problems = {});
    WebResponse loginPost(const Visit &visit);
    WebResponse logoutPost(const Visit &visit);
    WebResponse passwordPage(const Visit &visit, const QStringList &problems = {},
                             const QString &notice = {});
    WebResponse passwordPost(const Visit &visit);

    WebResponse logbookPage(const Visit &visit);
    WebResponse divePage(const Visit &visit, int logId);
    // A new dive's defaults or the stored dive.
    WebResponse diveFormPage(const Visit &visit, int logId);
    // The form with these values; `before`: HTML above it, such as the problems found.
    WebResponse diveForm(const Visit &visit, int logId, const DiveForm &form, int status,
                         const QString &before);
    WebResponse diveFormPost(const Visit &visit, int logId);
    // A save refused because its page was older than the dive: the form keeps what was typed,
    // the dive's current version is read anew and shown above it.
    WebResponse refusedSave(const Visit &visit, int logId, DiveForm typed, int status,
                            const QString &problem);
    // With a problem: a refused deletion, the dive's current version shown above the question.
    WebResponse deletePage(const Visit &visit, int logId, int status = 200,
                           const QString &problem = {});
    WebResponse deletePost(const Visit &visit, int logId);

    WebResponse profilePage(const Visit &visit);
    WebResponse cataloguePage(const Visit &visit);
    WebResponse reviewPage(const Visit &visit);
    WebResponse reviewPost(const Visit &visit);

    WebStore &m_store;
    LoginTokens m_loginTokens;
};

// Small answers shared by the pages.
WebResponse fnHtmlResponse(int status, const QString &html);
WebResponse fnRedirect(const QString &location);
WebResponse fnMessagePage(int status, const QString &title, const QString &message,
                          const PageUser &user);

} // namespace web
