#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A plain HTTP/1.1 client on a socket of its own, for tests that need what a browser would
// not do: send slowly, send too much, come from another loopback address. Every wait is
// bounded.
namespace webtest {

struct RawAnswer
{
    int status = 0; // 0: no whole answer came
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    // The value the answer sets for a cookie; empty when it sets none.
    QString cookie(const QString &name) const;
};

class RawClient
{
public:
    // Connects to 127.0.0.1:port from the loopback address `from` (127.x.y.z).
    RawClient(quint16 port, const char *from = "127.0.0.1");
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool connected() const { return m_socket >= 0; }
    // False when the server no longer takes anything.
    bool send(const QByteArray &bytes);
    // The next answer on the connection, waiting `seconds` at most.
    RawAnswer answer(int seconds);
    // True when the server closes the connection within `seconds` (an answer before is read).
    bool closedWithin(int seconds);

private:
    // Waits for bytes; false when none come in time or the connection ended.
    bool receive(int milliseconds);

    int m_socket = -1;
    QByteArray m_received;
    bool m_ended = false;
};

// One request on a connection of its own.
RawAnswer fnRawRequest(quint16 port, const QByteArray &method, const QByteArray &path,
                       const QList<QPair<QByteArray, QByteArray>> &headers = {},
                       const QByteArray &body = {}, const char *from = "127.0.0.1");

// The bytes of a request: the headers given, Host and, with a body, its length and type.
QByteArray fnRequestBytes(const QByteArray &method, const QByteArray &path,
                          const QList<QPair<QByteArray, QByteArray>> &headers,
                          const QByteArray &body);

} // namespace webtest
