#pragma once

#include "connection.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

// Where connections wait, without a worker, until a whole request has arrived: one thread
// watches them all. A slow or idle client then holds a socket and a little memory, never
// one of the threads that answer; a request that does not arrive in time, or whose headers
// grow too large, is answered with a refusal and its connection closed.
namespace webserver {

enum class Arrival { Partial, Whole, TooLarge };

// How far the received bytes make a request: its head (request line and headers) within
// headBytes, and a body announced by Content-Length up to waitingBodyBytes (a larger or
// chunked body is read by the worker, under the request's deadline).
Arrival fnArrival(std::string_view received, const ServerLimits &limits);

class WaitingRoom
{
public:
    using Handler = std::function<void(std::unique_ptr<Connection>)>;

    // whole: takes a connection that holds a whole request; closed: takes one that ends here.
    WaitingRoom(const ServerLimits &limits, Handler whole, Handler closed);
    ~WaitingRoom();
    WaitingRoom(const WaitingRoom &) = delete;
    WaitingRoom &operator=(const WaitingRoom &) = delete;

    // From any thread; after stop() the connection is closed at once.
    void add(std::unique_ptr<Connection> connection);
    void stop();

private:
    void run();
    void wake();
    // Takes what the socket has; false when the connection ends.
    bool receive(Connection &connection);

    const ServerLimits m_limits;
    Handler m_whole;
    Handler m_closed;
    int m_wakeSocket = -1; // an eventfd
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_arriving;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace webserver
