/*
 * Presents a Connection to cpp-httplib as a stream. Reads hand out the bytes already buffered in
 * Connection::received first, and they wait on the socket only when those run out, each wait
 * bounded by the connection's deadline. m_taken counts the buffered bytes handed out, and the
 * destructor erases just those, so pipelined bytes remain for the next request. m_allowed caps one
 * request at head plus payload bytes, and writes start their own deadline on the first call.
 */
#include "deadlinestream.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace webserver {

DeadlineStream::DeadlineStream(Connection &connection, const ServerLimits &limits)
    : m_connection(connection), m_allowed(limits.headBytes + limits.payloadBytes),
      m_answerTime(limits.requestTime)
{
}

DeadlineStream::~DeadlineStream()
{
    // Bytes past this request stay in received, and waitForRequest then treats them as a request
    // already started.
    m_connection.received.erase(0, m_taken);
}

int DeadlineStream::millisecondsLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Clamped to 0 so a passed deadline makes poll return at once; a negative timeout would make
    // poll wait indefinitely.
    return int(std::max<long long>(0, left.count()));
}

bool DeadlineStream::waitFor(short events, Clock::time_point deadline) const
{
    for (;;) {
        pollfd watched{m_connection.socket, events, 0};
        const int ready = ::poll(&watched, 1, millisecondsLeft(deadline));
        if (ready > 0)
            return true;
        // Only an interrupted poll retries, with the remaining time recomputed; a timeout or any
        // other error gives up.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool DeadlineStream::is_readable() const
{
    return m_taken < m_connection.received.size() || waitFor(POLLIN, m_connection.deadline);
}

bool DeadlineStream::is_writable() const
{
    // Before any write, this check allows a full answer time from now without fixing the deadline;
    // only write fixes it.
    return waitFor(POLLOUT, m_answerDeadline == Clock::time_point{} ? Clock::now() + m_answerTime
                                                                    : m_answerDeadline);
}

ssize_t DeadlineStream::receive()
{
    char chunk[4096];
    for (;;) {
        if (!waitFor(POLLIN, m_connection.deadline))
            return -1;
        // A wakeup with nothing to read yields EAGAIN, and the loop goes back to waiting instead
        // of blocking.
        const ssize_t got = ::recv(m_connection.socket, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0)
            m_connection.received.append(chunk, size_t(got));
        // 0 means the client closed; read passes it through without marking a failure.
        if (got >= 0)
            return got;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
    }
}

ssize_t DeadlineStream::read(char *ptr, size_t size)
{
    // The buffer is cleared and refilled only once every buffered byte is taken, so m_taken
    // restarts at 0 against the new data.
    if (m_taken == m_connection.received.size()) {
        m_connection.received.clear();
        m_taken = 0;
        const ssize_t got = receive();
        if (got < 0)
            m_failed = true;
        if (got <= 0)
            return got;
    }
    // With 100 bytes still allowed, 4096 buffered and size 8192, 100 bytes are copied; the next
    // read finds m_allowed at 0 and fails.
    const size_t count = std::min({size, m_connection.received.size() - m_taken, m_allowed});
    if (count == 0) { // more than a request may have
        m_failed = true;
        return -1;
    }
    std::memcpy(ptr, m_connection.received.data() + m_taken, count);
    m_taken += count;
    m_allowed -= count;
    return ssize_t(count);
}

ssize_t DeadlineStream::write(const char *ptr, size_t size)
{
    // The answer deadline starts with the first write and covers every later write of the same
    // answer.
    if (m_answerDeadline == Clock::time_point{})
        m_answerDeadline = Clock::now() + m_answerTime;
    size_t sent = 0;
    while (sent < size) {
        if (!waitFor(POLLOUT, m_answerDeadline)) {
            m_failed = true;
            return -1;
        }
        const ssize_t done =
            ::send(m_connection.socket, ptr + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (done > 0)
            sent += size_t(done);
        else if (done < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            m_failed = true;
            return -1;
        }
    }
    return ssize_t(size);
}

void DeadlineStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    ip = m_connection.address;
    port = m_connection.port;
}

void DeadlineStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    // On failure, ip and port keep whatever the caller passed in.
    if (::getsockname(m_connection.socket, reinterpret_cast<sockaddr *>(&local), &length) == 0)
        subSocketAddress(local, ip, port);
}

} // namespace webserver
