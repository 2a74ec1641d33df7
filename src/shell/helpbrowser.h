#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

namespace shell {

// Shows the pages of the help file; links out of it open in the web browser or the
// mail program.
class THelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    THelpBrowser(QHelpEngineCore &engine, QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    void openLink(const QUrl &link);

    QHelpEngineCore &m_engine;
    QUrl m_page;
};

} // namespace shell
