#include "helpbrowser.h"

#include <QDesktopServices>
#include <QHelpEngineCore>

namespace shell {

namespace {

bool isHelpPage(const QUrl &url)
{
    return url.scheme() == QLatin1String("qthelp");
}

} // namespace

THelpBrowser::THelpBrowser(QHelpEngineCore &engine, QWidget *parent)
    : QTextBrowser(parent), m_engine(engine)
{
    setOpenLinks(false);
    document()->setDocumentMargin(16);
    connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::openLink);
}

QVariant THelpBrowser::loadResource(int type, const QUrl &name)
{
    // Style sheets and pictures come with links relative to the page being loaded.
    const QUrl url = name.isRelative() ? m_page.resolved(name) : name;
    if (isHelpPage(url))
        return m_engine.fileData(url);
    return QTextBrowser::loadResource(type, name);
}

void THelpBrowser::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    m_page = name.isRelative() ? source().resolved(name) : name;
    QTextBrowser::doSetSource(name, type);
}

void THelpBrowser::openLink(const QUrl &link)
{
    const QUrl target = source().resolved(link);
    if (isHelpPage(target))
        setSource(target);
    else
        QDesktopServices::openUrl(target);
}

} // namespace shell
