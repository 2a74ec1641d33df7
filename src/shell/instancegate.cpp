#include "instancegate.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

namespace shell {

namespace {

constexpr int answerWaitMs = 3000;

// The socket lives in the user's private runtime folder, not in the shared temporary one.
QString fnServerPath(const QString &name)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(name + u".socket");
}

} // namespace

TInstanceGate::TInstanceGate(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_name(platform::fnDataFolderLockName(dataFolder)), m_lock(m_name)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *caller = m_server.nextPendingConnection())
            caller->deleteLater();
        Q_EMIT showRequested();
    });
}

bool TInstanceGate::tryHold()
{
    if (!m_lock.tryAcquire())
        return false;
    if (m_server.isListening())
        return true;
    // Holding the lock, a socket file left behind is a dead copy's.
    const QString path = fnServerPath(m_name);
    QLocalServer::removeServer(path);
    m_server.listen(path);
    return true;
}

bool TInstanceGate::askRunningToShow()
{
    QLocalSocket socket;
    socket.connectToServer(fnServerPath(m_name));
    return socket.waitForConnected(answerWaitMs);
}

void subBringToFront(QWidget &window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace shell
