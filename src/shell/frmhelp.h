#pragma once

#include <QMainWindow>

class QHelpEngine;

namespace shell {

class THelpBrowser;

// The help window: the contents of the help file beside the page on show.
class TfrmHelp : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmHelp(const QString &collectionFile, QWidget *parent = nullptr);
    ~TfrmHelp() override;

    // Shows the page of a help context; false when the help file has none.
    bool showTopic(int context);

    THelpBrowser *browser() const { return m_browser; }
    // Whether the contents list has been read from the help file.
    bool hasContents() const;

private:
    void showPage(const QUrl &page);
    void selectPageInContents();

    QHelpEngine *m_engine;
    THelpBrowser *m_browser;
};

} // namespace shell
