/*
 * Replaces cpp-httplib's thread per connection with a pipeline. The accepting thread checks the
 * connection caps and hands each socket to the WaitingRoom. The room passes a connection whose
 * request has arrived to the worker pool, and a worker answers one request, then returns the
 * connection to the room or ends it. Counts taken in admit are given back only in finish, under
 * the same mutex, which the room also calls for connections it drops.
 */
#include "guardedserver.h"

#include "deadlinestream.h"

#include <unistd.h>

namespace webserver {

namespace {

// Accepted sockets go to the waiting room at once, on the accepting thread.
class HandOver : public httplib::TaskQueue
{
public:
    // Running the task inline keeps process_and_close_socket on the accepting thread; it only
    // queues the connection, so it returns quickly.
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

} // namespace

GuardedServer::GuardedServer(const ServerLimits &limits, const web::TrustedProxies &proxies)
    : m_limits(limits), m_proxies(proxies), m_workers(std::size_t(limits.threads)),
      m_room(
          limits,
          [this](std::unique_ptr<Connection> connection) {
              // The pool takes copyable tasks only.
              auto held = std::make_shared<std::unique_ptr<Connection>>(std::move(connection));
              // serve runs on a pool thread. The shared_ptr lets a copyable lambda carry the
              // move-only connection.
              m_workers.enqueue([this, held] { serve(std::move(*held)); });
          },
          [this](std::unique_ptr<Connection> connection) { finish(std::move(connection)); })
{
    new_task_queue = [] { return new HandOver; };
    set_keep_alive_max_count(std::size_t(limits.requestsPerConnection));
    set_keep_alive_timeout(limits.idleTime.count());
    set_payload_max_length(limits.payloadBytes);
    // The listening socket is recorded as the library creates it, so bindListening can call listen
    // on it again with a deeper queue.
    set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        m_listening = sock;
    });
}

int GuardedServer::bindListening(const std::string &host, int port)
{
    // bind_to_any_port returns the port it chose, while bind_to_port returns a bool, mapped here
    // to the requested port or -1.
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound <= 0 || ::listen(m_listening, SOMAXCONN) != 0)
        return -1;
    return bound;
}

GuardedServer::~GuardedServer()
{
    // Stopping the room first keeps it from queueing new work on a pool that is shutting down.
    m_room.stop();
    m_workers.shutdown();
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    auto connection = std::make_unique<Connection>();
    connection->socket = sock;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    // A socket with no peer address is closed before admit, so it takes no count.
    if (::getpeername(sock, reinterpret_cast<sockaddr *>(&peer), &length) != 0) {
        ::close(sock);
        return false;
    }
    subSocketAddress(peer, connection->address, connection->port);
    if (!admit(connection->address)) {
        // The socket is closed here rather than through finish because admit counted nothing for
        // it.
        subSendFinalAnswer(sock, "503 Service Unavailable",
                           "The internet logbook has too many connections open just now. "
                           "Please try again in a moment.");
        ::close(sock);
        return false;
    }
    connection->waitForRequest(m_limits);
    m_room.add(std::move(connection));
    return true;
}

bool GuardedServer::admit(const std::string &address)
{
    const std::lock_guard<std::mutex> lock(m_openMutex);
    // The overall cap applies to every address, named proxies included.
    if (m_open >= m_limits.connections)
        return false;
    // A named proxy brings many clients over its connections.
    int &fromAddress = m_openByAddress[address];
    // operator[] creates a zero count for a new address. With a per-address cap of 32, the 33rd
    // open connection from one address that is not a named proxy is refused.
    if (fromAddress >= m_limits.connectionsPerAddress &&
        !m_proxies.contains(QString::fromStdString(address)))
        return false;
    ++fromAddress;
    ++m_open;
    return true;
}

void GuardedServer::serve(std::unique_ptr<Connection> connection)
{
    bool goesOn = false;
    {
        // The stream lives in its own block, so its destructor trims received before the
        // connection is queued again or closed.
        DeadlineStream stream(*connection, m_limits);
        // The count rises before answering, so with a limit of 1000 the thousandth request is
        // answered as the last one.
        const bool last = ++connection->requests >= m_limits.requestsPerConnection;
        bool closed = false;
        goesOn =
            process_request(stream, last, closed, nullptr) && !closed && !last && !stream.failed();
    }
    if (!goesOn) {
        finish(std::move(connection));
        return;
    }
    // Bytes left over from the request make waitForRequest start the request deadline at once.
    connection->waitForRequest(m_limits);
    m_room.add(std::move(connection));
}

void GuardedServer::finish(std::unique_ptr<Connection> connection)
{
    ::close(connection->socket);
    const std::lock_guard<std::mutex> lock(m_openMutex);
    --m_open;
    // The entry is removed at zero, so the map holds only addresses that have connections open.
    if (--m_openByAddress[connection->address] <= 0)
        m_openByAddress.erase(connection->address);
}

} // namespace webserver
