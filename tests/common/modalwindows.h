#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` once `find` finds the window it waits for: a test drives a modal window that
// the code under test opens and waits for.
inline void whenShown(const std::function<QWidget *()> &find,
                      const std::function<void(QWidget &)> &act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
        QWidget *window = find();
        if (!window)
            return;
        poll->stop();
        poll->deleteLater();
        act(*window);
    });
    poll->start();
}
