/*
 * Serves the login, logout and password-change pages. A login form is guarded by a token pair from
 * m_loginTokens: loginPage hands out a form token and, when needed, a fresh login cookie, and
 * loginPost must take both back before m_store.login checks the name and password. A successful
 * login sets the session cookie and clears the login cookie. Logout ends the session in the store
 * and clears its cookie. The password page needs an existing session, because its form carries
 * that session's csrf value, and passwordPost checks the new password itself before the store
 * checks the old one.
 */
#include "site.h"

#include "tokens.h"

// Logging in and out, and the password.
namespace web {

namespace {

// Builds the login form. The CSRF field holds the form token, and the user name given is put back
// HTML-escaped, so after a failed attempt the name does not have to be typed again.
QString loginForm(const QString &csrf, const QString &name)
{
    return QStringLiteral(
               "<form method=\"post\" action=\"/login\" class=\"stack\">%1"
               "<label>User name or e-mail address"
               "<input name=\"name\" value=\"%2\" autocomplete=\"username\" maxlength=\"100\" "
               "required autofocus></label>"
               "<label>Password<input name=\"password\" type=\"password\" "
               "autocomplete=\"current-password\" maxlength=\"100\" required></label>"
               "<div class=\"actions\"><button type=\"submit\">Log in</button></div></form>"
               "<p class=\"muted\">Your user name is in the welcome message Thalassix sent "
               "when you first synchronised; Thalassix shows your user name and password "
               "under About Me, Web Login.</p>")
        .arg(fnCsrfField(csrf), fnHtml(name));
}

} // namespace

WebResponse Site::loginPage(const Visit &visit, const QStringList &problems)
{
    // A signed-in visitor is redirected only when there are no problems, so a failed attempt made
    // while a session is still live gets its message rather than a silent redirect.
    if (visit.session && problems.isEmpty())
        return fnRedirect(QStringLiteral("/logbook"));
    // The browser's login cookie serves every form it opens (a favicon's redirect here must
    // not spoil the form on screen); an attempt to log in replaces it.
    const QString kept =
        problems.isEmpty() ? fnRequestCookie(visit.request, loginCookieName) : QString();
    // give receives the cookie value to keep, which is empty after a failed attempt, and returns
    // the form token together with the cookie value it belongs to.
    const LoginTokens::Pair pair = m_loginTokens.give(kept);
    // Any problem turns the answer into a 400. A plain form is a 200.
    WebResponse response =
        fnHtmlResponse(problems.isEmpty() ? 200 : 400,
                       fnPage(QStringLiteral("Log in"),
                              fnProblems(problems) +
                                  loginForm(pair.form, visit.request.param(QStringLiteral("name"))),
                              {}));
    // The cookie is sent only when give returned a value other than the one the browser already
    // holds, so reloading the form leaves the browser's cookie alone. The cookie lives for
    // LoginTokens::lifetimeSeconds.
    if (pair.cookie != kept)
        response.headers.append({QStringLiteral("Set-Cookie"),
                                 fnCookie(loginCookieName, pair.cookie, visit.request.secure,
                                          LoginTokens::lifetimeSeconds)});
    return response;
}

WebResponse Site::loginPost(const Visit &visit)
{
    const WebRequest &request = visit.request;
    // take must accept the login cookie and the form's csrf field together before any password is
    // checked. When it does not, the form is shown again with a new pair, because a page with
    // problems never keeps the old cookie.
    if (!m_loginTokens.take(fnRequestCookie(request, loginCookieName),
                            request.param(QStringLiteral("csrf"))))
        return loginPage(visit, {QStringLiteral("The login form had expired. Please log in "
                                                "again.")});
    // Only the name is trimmed; the password goes as typed, spaces included. The client address
    // goes to the store's login along with both.
    const LoginOutcome outcome =
        m_store.login(request.param(QStringLiteral("name")).trimmed(),
                      request.param(QStringLiteral("password")), request.clientAddress);
    // Wrong and Wait show the form again with one problem each; only SignedIn falls through to set
    // the cookies.
    switch (outcome.result) {
    case LoginOutcome::Result::Wrong:
        return loginPage(visit, {QStringLiteral("The user name or password is not right.")});
    case LoginOutcome::Result::Wait:
        // For example, a wait of 30 reads "Please wait 30 seconds before you try again."
        return loginPage(visit, {QStringLiteral("Too many failed logins. Please wait %1 seconds "
                                                "before you try again.")
                                     .arg(outcome.waitSeconds)});
    case LoginOutcome::Result::SignedIn:
        break;
    }
    // The session cookie gets no Max-Age, so it lasts until the browser closes. The login cookie
    // is cleared with Max-Age 0 because its form has been used.
    WebResponse response = fnRedirect(QStringLiteral("/logbook"));
    response.headers.append(
        {QStringLiteral("Set-Cookie"),
         fnCookie(sessionCookieName, outcome.token, request.secure, untilBrowserCloses)});
    response.headers.append(
        {QStringLiteral("Set-Cookie"), fnCookie(loginCookieName, QString(), request.secure, 0)});
    return response;
}

WebResponse Site::logoutPost(const Visit &visit)
{
    // The session ends in the store first; the empty session cookie with Max-Age 0 then makes the
    // browser drop its copy.
    m_store.logout(visit.token);
    WebResponse response = fnRedirect(QStringLiteral("/login"));
    response.headers.append({QStringLiteral("Set-Cookie"),
                             fnCookie(sessionCookieName, QString(), visit.request.secure, 0)});
    return response;
}

// Needs a visit with a session, as it reads that session's csrf value. A notice is HTML-escaped
// and shown above any problems, and problems make the answer a 400.
WebResponse Site::passwordPage(const Visit &visit, const QStringList &problems,
                               const QString &notice)
{
    const QString body =
        (notice.isEmpty() ? QString()
                          : QStringLiteral("<p class=\"notice\">%1</p>").arg(fnHtml(notice))) +
        fnProblems(problems) +
        QStringLiteral("<form method=\"post\" action=\"/password\" class=\"stack\">%1"
                       "<label>Current password<input name=\"old\" type=\"password\" "
                       "autocomplete=\"current-password\" maxlength=\"100\" required></label>"
                       "<label>New password (8 characters or more)<input name=\"new\" "
                       "type=\"password\" autocomplete=\"new-password\" minlength=\"8\" "
                       "maxlength=\"100\" required></label>"
                       "<label>New password again<input name=\"repeat\" type=\"password\" "
                       "autocomplete=\"new-password\" minlength=\"8\" maxlength=\"100\" "
                       "required></label>"
                       "<label><span><input name=\"signout\" type=\"checkbox\" value=\"1\"> "
                       "Also sign out the Thalassix installations that used the old "
                       "password</span></label>"
                       "<div class=\"actions\"><button type=\"submit\">Change password</button>"
                       "<a href=\"/profile\">Cancel</a></div></form>")
            .arg(fnCsrfField(visit.session->csrf));
    return fnHtmlResponse(problems.isEmpty() ? 200 : 400,
                          fnPage(QStringLiteral("Change password"), body, visit.user()));
}

WebResponse Site::passwordPost(const Visit &visit)
{
    const QString newPassword = visit.request.param(QStringLiteral("new"));
    // The length is counted in QString's UTF-16 units, within the same 8 to 100 bounds the form's
    // minlength and maxlength ask for, so a browser that skips those checks still gets this
    // message.
    if (newPassword.size() < 8 || newPassword.size() > 100)
        return passwordPage(visit, {QStringLiteral("The new password must have 8 to 100 "
                                                   "characters.")});
    // Both new fields are compared before the store is asked, so a typing slip never reaches the
    // store.
    if (newPassword != visit.request.param(QStringLiteral("repeat")))
        return passwordPage(visit, {QStringLiteral("The two new passwords differ.")});
    // The store checks the old password together with the client address. The checkbox counts as
    // set only when it sends the value 1, as its form does.
    const PasswordChange change = m_store.changePassword(
        visit.token, visit.request.param(QStringLiteral("old")), newPassword,
        visit.request.clientAddress,
        visit.request.param(QStringLiteral("signout")) == QLatin1String("1"));
    switch (change.result) {
    case PasswordChange::Result::Wrong:
        return passwordPage(visit, {QStringLiteral("The current password is not right.")});
    case PasswordChange::Result::Wait:
        return passwordPage(visit, {QStringLiteral("Too many wrong passwords. Please wait %1 "
                                                   "seconds before you try again.")
                                        .arg(change.waitSeconds)});
    case PasswordChange::Result::Changed:
        break;
    }
    // Success shows the same page again with a notice and no problems, so the answer is a 200.
    return passwordPage(visit, {},
                        QStringLiteral("Your password has been changed. Use it also in "
                                       "Thalassix when it asks for your web login."));
}

} // namespace web
