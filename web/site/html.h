#pragma once

#include <QString>

// The pieces every page is made of. Whatever the site shows passes through fnHtml.
namespace web {

// The text with the characters that mean something in HTML (also inside a quoted
// attribute) written as entities.
QString fnHtml(const QString &text);

// Who is signed in, for the menu; empty when nobody is.
struct PageUser
{
    QString name;
    QString csrf;
    bool reviewer = false;
};

// A whole page: the head with the style sheet, the menu and the body (already HTML).
QString fnPage(const QString &title, const QString &body, const PageUser &user = {});

// A hidden form field carrying the form's CSRF token.
QString fnCsrfField(const QString &token);

// One paragraph per problem, marked as errors.
QString fnProblems(const QStringList &problems);

} // namespace web
