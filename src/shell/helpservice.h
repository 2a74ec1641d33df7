#pragma once

#include "platform/helptopics.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace shell {

class TfrmHelp;

// The help file in the program's data folder.
QString fnHelpFile();

// Shows the topics of the help file, by context number, in our help window. Without
// the help file, asking for help does nothing.
class HelpService : public QObject, public platform::HelpTopics
{
    Q_OBJECT

public:
    explicit HelpService(const QString &helpFile, QObject *parent = nullptr);
    ~HelpService() override;

    bool isAvailable() const;
    void showTopic(int context) override;

    // The hook routes F1 of every window with a help context to its topic.
    void installHook();
    void removeHook();
    void closeAll();

    // The help window, once a topic has been shown.
    TfrmHelp *window() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_helpFile;
    QPointer<TfrmHelp> m_window;
};

} // namespace shell
