#pragma once

#include "connection.h"

#include <httplib.h>

// The stream cpp-httplib reads a request from and writes its answer to: first the bytes the
// waiting room received, then the socket, never past the request's deadline nor past the
// bytes a request may have; the answer must be taken by the client within the same time.
namespace webserver {

class DeadlineStream : public httplib::Stream
{
public:
    DeadlineStream(Connection &connection, const ServerLimits &limits);
    ~DeadlineStream() override; // leaves only the unread bytes in the connection

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return m_connection.socket; }

    // A read or write failed or ran out of time or bytes: what is left on the connection is
    // no request of its own.
    bool failed() const { return m_failed; }

private:
    // Milliseconds left until the deadline, 0 when it has passed.
    static int millisecondsLeft(Clock::time_point deadline);
    // Waits for the socket; false when the deadline passes first.
    bool waitFor(short events, Clock::time_point deadline) const;
    // Appends what the socket has; 0 when the client has closed, -1 on a failure or deadline.
    ssize_t receive();

    Connection &m_connection;
    std::size_t m_taken = 0; // bytes of m_connection.received read already
    std::size_t m_allowed;   // bytes the request may still read
    std::chrono::seconds m_answerTime;
    Clock::time_point m_answerDeadline{};
    bool m_failed = false;
};

} // namespace webserver
