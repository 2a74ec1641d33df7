#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` once `find` finds the window it waits for: the way to drive a modal window
// from the test that opens it.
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
