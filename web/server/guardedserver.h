#pragma once

#include "connection.h"
#include "waitingroom.h"

#include "site/proxies.h"

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>

// cpp-httplib's server with the limits it lacks. Version 0.11.4 reads a request line or header
// line whole before it checks its length, takes any number of header lines, and times out only
// each read, so a client trickling a byte now and then holds a thread for ever. Here a
// connection waits in the WaitingRoom until its whole request is there, the number of
// connections is capped (in all and per address), and a worker reads and answers the request
// through a DeadlineStream. cpp-httplib still parses requests and writes answers.
namespace webserver {

class GuardedServer : public httplib::Server
{
public:
    GuardedServer(const ServerLimits &limits, const web::TrustedProxies &proxies);
    ~GuardedServer() override;

    // Binds to the port (0 takes a free one) and returns it, or -1. The library listens with
    // a queue of five; a burst of connections beyond that would wait out SYN retries of
    // seconds, so the queue is deepened to the system's limit.
    int bindListening(const std::string &host, int port);

private:
    // Called for each accepted socket, on the thread that accepts them.
    bool process_and_close_socket(socket_t sock) override;

    bool admit(const std::string &address);
    void serve(std::unique_ptr<Connection> connection);
    void finish(std::unique_ptr<Connection> connection);

    socket_t m_listening = INVALID_SOCKET;
    const ServerLimits m_limits;
    const web::TrustedProxies &m_proxies;
    std::mutex m_openMutex;
    int m_open = 0;
    std::map<std::string, int> m_openByAddress;
    httplib::ThreadPool m_workers;
    WaitingRoom m_room;
};

} // namespace webserver
