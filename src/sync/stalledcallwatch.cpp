#include "stalledcallwatch.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace synchronise {

namespace {

constexpr auto lookInterval = std::chrono::milliseconds(250);

// Qt names the type after the structure behind libpq's PGconn.
PGconn *libpqConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.data());
}

} // namespace

StalledCallWatch::StalledCallWatch(const QSqlDatabase &db, std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
    PGconn *connection = libpqConnection(db);
    if (!connection || PQsocket(connection) < 0)
        return;
    m_connection = connection;
    m_socket = ::fcntl(PQsocket(connection), F_DUPFD_CLOEXEC, 0);
    if (m_socket >= 0)
        m_thread = std::thread([this] { watch(); });
}

StalledCallWatch::~StalledCallWatch()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

// libpq's status is read while the program's thread may change it; a value read a moment
// late only moves the end by one look.
bool StalledCallWatch::stalled() const
{
    if (PQtransactionStatus(static_cast<const PGconn *>(m_connection)) != PQTRANS_ACTIVE)
        return false;
    int unread = 0;
    if (::ioctl(m_socket, FIONREAD, &unread) != 0 || unread > 0)
        return false;
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(m_socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    const auto quiet = std::min(info.tcpi_last_data_recv, info.tcpi_last_data_sent);
    return std::chrono::milliseconds(quiet) >= m_timeout;
}

void StalledCallWatch::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, lookInterval, [this] { return m_stop; })) {
        if (stalled()) {
            // Noted first: the waiting call fails as soon as the socket is shut, and the
            // program then asks whether the call was ended here.
            m_ended = true;
            ::shutdown(m_socket, SHUT_RDWR);
            return;
        }
    }
}

} // namespace synchronise
