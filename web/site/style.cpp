/*
 * Holds the site's whole style sheet as one byte string built in at compile time by
 * QByteArrayLiteral.
 */
#include "style.h"

namespace web {

// The text is fixed, so every call returns the same bytes.
QByteArray fnStyleSheet()
{
    // On screens narrower than 40em, cells marked opt are hidden, padding tightens and definition
    // lists collapse from two columns to one. dd keeps line breaks and wraps long words, while
    // .actions and label.wide span every column of a grid form.
    return QByteArrayLiteral(
        "*{box-sizing:border-box}"
        "body{margin:0;font:16px/1.45 'DejaVu Sans',Arial,sans-serif;color:#1b2a33;"
        "background:#f3f7f9}"
        "header{display:flex;flex-wrap:wrap;align-items:center;gap:.5em 1.2em;"
        "padding:.6em 1em;background:#0d4f6b;color:#fff}"
        "header a,header .link{color:#fff}"
        ".brand{font-weight:bold;font-size:1.2em}"
        "nav{display:flex;flex-wrap:wrap;gap:.4em 1em;align-items:center}"
        "main{max-width:62em;margin:0 auto;padding:1em}"
        "h1{font-size:1.5em;margin:.2em 0 .6em}h2{font-size:1.2em;margin:1.2em 0 .4em}"
        "a{color:#0b5d82}"
        ".scroll{overflow-x:auto}"
        "table{border-collapse:collapse;width:100%;background:#fff}"
        "th,td{padding:.4em .6em;border-bottom:1px solid #d5e0e6;text-align:left;"
        "vertical-align:top}"
        "th{background:#e3edf2;white-space:nowrap}td.n,th.n{text-align:right}.nowrap{white-space:"
        "nowrap}"
        "dl{display:grid;grid-template-columns:max-content 1fr;gap:.3em 1em;background:#fff;"
        "padding:1em;margin:0}dt{font-weight:bold}dd{margin:0;white-space:pre-wrap;"
        "overflow-wrap:anywhere}"
        "form.stack{display:grid;gap:.7em;max-width:32em;background:#fff;padding:1em}"
        "form.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(14em,1fr));"
        "gap:.7em 1em;background:#fff;padding:1em}"
        "label{display:flex;flex-direction:column;gap:.2em;font-weight:bold}"
        "label.wide{grid-column:1/-1}"
        "input,textarea,button{font:inherit;padding:.45em;border:1px solid #9fb5c1;"
        "border-radius:4px;font-weight:normal}"
        "textarea{min-height:7em}"
        "button,.button{background:#0d6f94;color:#fff;border:0;padding:.5em 1em;cursor:pointer;"
        "text-decoration:none;display:inline-block;border-radius:4px}"
        "button.danger{background:#b3261e}.actions{display:flex;flex-wrap:wrap;gap:.6em;"
        "align-items:center;margin:.8em 0;grid-column:1/-1}"
        "form.inline{display:inline;margin:0}"
        "button.link{background:none;padding:0;text-decoration:underline}"
        ".error{color:#8c1d18;background:#fde8e6;border-left:4px solid #b3261e;"
        "padding:.5em .8em;margin:.4em 0}"
        ".notice{background:#e6f4ea;border-left:4px solid #2e7d32;padding:.5em .8em}"
        ".pager{display:flex;gap:1em;align-items:center;margin:.8em 0}"
        ".entry{background:#fff;padding:1em;margin:0 0 1em;border:1px solid #d5e0e6}"
        ".entry h2{margin-top:0}.muted{color:#5a6f7a}"
        "@media (max-width:40em){main{padding:.5em}th,td{padding:.35em "
        ".4em}.opt{display:none}td.nowrap .muted{display:block}"
        "dl{grid-template-columns:1fr}dd{margin-bottom:.4em}}");
}

} // namespace web
