#pragma once

#include "platform/singleinstance.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

class QWidget;

namespace shell {

// One running Thalassix per logbook data folder: the first start holds the folder and
// listens; a later start on the same folder asks it to come to the front. A copy started
// on another data folder is not stopped.
class TInstanceGate : public QObject
{
    Q_OBJECT

public:
    explicit TInstanceGate(const QString &dataFolder, QObject *parent = nullptr);

    // True when this start now holds the folder; false when another live copy does.
    bool tryHold();
    // Asks the copy that holds the folder to show its window; false when it does not answer.
    bool askRunningToShow();

Q_SIGNALS:
    // A later start on the same folder asked for the window.
    void showRequested();

private:
    const QString m_name;
    platform::SingleInstance m_lock;
    QLocalServer m_server;
};

// Brings a window to the front, out of its minimised state.
void subBringToFront(QWidget &window);

} // namespace shell
