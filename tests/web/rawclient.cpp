/*
 * RawClient keeps one TCP connection, bound to a chosen loopback source address and connected to
 * the site's port, and speaks HTTP/1.1 over it by hand. send writes bytes with bounded waits.
 * answer pulls bytes through receive into m_received until a blank line ends the head, parses the
 * headers and Content-Length, waits for the body, then cuts that answer off the buffer so a later
 * call sees the next answer on the same connection. receive is the only reader and sets m_ended
 * once the peer closes, which closedWithin watches. fnRequestBytes builds a request's text and
 * fnRawRequest sends one on a client of its own.
 */
#include "rawclient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>

namespace webtest {

// Linear search with the first match winning; an absent header and a header with an empty value
// both give an empty array.
QByteArray RawAnswer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Only Set-Cookie headers whose value starts with "name=" count, and the attributes after the
// first ';' are dropped: for name "sid", "sid=ab12; HttpOnly" gives "ab12".
QString RawAnswer::cookie(const QString &name) const
{
    const QByteArray prefix = name.toUtf8() + '=';
    for (const auto &[key, value] : headers)
        if (key.compare("Set-Cookie", Qt::CaseInsensitive) == 0 && value.startsWith(prefix))
            return QString::fromUtf8(value.mid(prefix.size()).split(';').first());
    return {};
}

// If bind or connect fails the socket is closed and m_socket set to -1, so connected() is false
// and send and receive give false without touching it.
RawClient::RawClient(quint16 port, const char *from)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The local port stays 0 so the kernel picks the source port; only the source address is
    // chosen.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (::bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::connect(m_socket, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

RawClient::~RawClient()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

// Sends until every byte is out, each round waiting at most 5 seconds for the socket to take more.
// MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end the
// test run.
bool RawClient::send(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (m_socket >= 0 && sent < bytes.size()) {
        pollfd watched{m_socket, POLLOUT, 0};
        if (::poll(&watched, 1, 5000) <= 0)
            return false;
        const ssize_t done = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN and EINTR are not failures: the round counts as no progress and the loop polls
        // again.
        if (done < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // Maps the -1 of a retried round to 0 so sent never goes backwards.
        sent += qMax<ssize_t>(0, done);
    }
    return m_socket >= 0;
}

// One recv per call. A zero return (orderly close) or an error sets m_ended for good, after which
// every call returns false at once; a negative wait is clamped to 0, so poll only looks.
bool RawClient::receive(int milliseconds)
{
    if (m_ended || m_socket < 0)
        return false;
    pollfd watched{m_socket, POLLIN, 0};
    if (::poll(&watched, 1, qMax(0, milliseconds)) <= 0)
        return false;
    char chunk[65536];
    const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
    if (got <= 0) {
        m_ended = true;
        return false;
    }
    m_received.append(chunk, got);
    return true;
}

// One deadline covers head and body together. A head that does not complete in time gives an
// answer with status 0 and no headers.
RawAnswer RawClient::answer(int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    RawAnswer answer;
    qsizetype headEnd = -1;
    while ((headEnd = m_received.indexOf("\r\n\r\n")) < 0)
        if (!receive(int(deadline.remainingTime())))
            return answer;
    const QList<QByteArray> lines = m_received.left(headEnd).split('\n');
    // Without a Content-Length header the body is taken as empty; with several, the last one
    // counts.
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        if (answer.headers.last().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = answer.headers.last().second.toLongLong();
    }
    // A body that does not arrive in time gives a default answer, dropping the headers already
    // parsed.
    while (m_received.size() < headEnd + 4 + length)
        if (!receive(int(deadline.remainingTime())))
            return {};
    // The status is the second space-separated word: "HTTP/1.1 404 Not Found" gives 404.
    answer.status = lines.first().split(' ').value(1).toInt();
    answer.body = m_received.mid(headEnd + 4, length);
    // Removes exactly this answer's bytes, keeping anything already read of the next one.
    m_received.remove(0, headEnd + 4 + length);
    return answer;
}

// Keeps reading until the peer closes or the time runs out; the bytes read meanwhile stay in
// m_received.
bool RawClient::closedWithin(int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    while (!m_ended && !deadline.hasExpired())
        receive(int(deadline.remainingTime()));
    return m_ended;
}

// Host is always loopback. Content-Type and Content-Length are added when there is a body or the
// method is POST, so an empty POST carries "Content-Length: 0"; the caller's headers come first
// and are not checked against these.
QByteArray fnRequestBytes(const QByteArray &method, const QByteArray &path,
                          const QList<QPair<QByteArray, QByteArray>> &headers,
                          const QByteArray &body)
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    if (!body.isEmpty() || method == "POST")
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

// The client is destroyed on return, closing the connection after the single answer. An
// unconnected client fails send at once, giving status 0.
RawAnswer fnRawRequest(quint16 port, const QByteArray &method, const QByteArray &path,
                       const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body,
                       const char *from)
{
    RawClient client(port, from);
    if (!client.send(fnRequestBytes(method, path, headers, body)))
        return {};
    return client.answer(10);
}

} // namespace webtest
