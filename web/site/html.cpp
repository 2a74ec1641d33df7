/*
 * Builds the HTML the pages share: fnHtml escapes text, and the other functions wrap escaped text
 * in markup. fnPage assembles the title, a menu that depends on whether a user is logged in, and a
 * body the caller has already built into one document.
 */
#include "html.h"

#include <QStringList>

namespace web {

QString fnHtml(const QString &text)
{
    // Replacing these five characters lets the result stand in element content and in quoted
    // attribute values alike.
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString fnCsrfField(const QString &token)
{
    return QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"%1\">").arg(fnHtml(token));
}

QString fnProblems(const QStringList &problems)
{
    QString html;
    for (const QString &problem : problems)
        html += QStringLiteral("<p class=\"error\" role=\"alert\">%1</p>").arg(fnHtml(problem));
    return html;
}

QString fnPage(const QString &title, const QString &body, const PageUser &user)
{
    QString menu = QStringLiteral("<a href=\"/catalogue\">Dive sites</a>");
    if (!user.name.isEmpty()) {
        menu = QStringLiteral("<a href=\"/logbook\">My logbook</a>"
                              "<a href=\"/profile\">My profile</a>") +
               menu;
        if (user.reviewer)
            menu += QStringLiteral("<a href=\"/review\">Review</a>");
        // Log-out is a POST form that carries the user's CSRF token, not a link.
        menu += QStringLiteral("<form method=\"post\" action=\"/logout\" class=\"inline\">%1"
                               "<button type=\"submit\" class=\"link\">Log out %2</button></form>")
                    .arg(fnCsrfField(user.csrf), fnHtml(user.name));
    } else {
        menu += QStringLiteral("<a href=\"/login\">Log in</a>");
    }
    // The title is escaped but the body goes in as given. arg with several strings substitutes in
    // one pass, so a %1 inside the title or body is not replaced again.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1 - Thalassix internet logbook</title>"
                          "<link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
                          "<header><span class=\"brand\">Thalassix</span><nav>%2</nav></header>"
                          "<main><h1>%1</h1>%3</main></body></html>\n")
        .arg(fnHtml(title), menu, body);
}

} // namespace web
