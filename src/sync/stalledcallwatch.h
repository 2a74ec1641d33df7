#pragma once

#include <QSqlDatabase>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace synchronise {

// Ends a call on an open PostgreSQL connection that the server leaves unanswered: once libpq
// has had a command in progress, nothing unread on the socket and nothing travelling either
// way for the time-out, the socket is shut down, so that the waiting call fails at once.
// Keep-alives and tcp_user_timeout find a server or network that is gone; this finds one
// that keeps the connection open and stops answering. Destroy it before closing the
// connection.
class StalledCallWatch
{
public:
    StalledCallWatch(const QSqlDatabase &db, std::chrono::milliseconds timeout);
    ~StalledCallWatch();
    StalledCallWatch(const StalledCallWatch &) = delete;
    StalledCallWatch &operator=(const StalledCallWatch &) = delete;

    // Whether it has ended a call.
    bool endedACall() const { return m_ended.load(); }

private:
    bool stalled() const;
    void watch();

    void *m_connection = nullptr; // libpq's PGconn
    int m_socket = -1;            // its own copy, so that a closed one is never reused
    std::chrono::milliseconds m_timeout;
    std::atomic<bool> m_ended{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace synchronise
