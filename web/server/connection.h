#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <string>

// One client connection between the waiting room and the workers.
namespace webserver {

using Clock = std::chrono::steady_clock;

// How much of what, and for how long, the site gives a client.
struct ServerLimits
{
    int threads = 16;                         // requests answered at once
    std::chrono::seconds requestTime{10};     // from a request's first byte to its last
    std::chrono::seconds idleTime{5};         // a connection waiting for its next request
    std::size_t headBytes = 32 * 1024;        // the request line and headers together
    std::size_t waitingBodyBytes = 16 * 1024; // a body up to this arrives before a worker is taken
    std::size_t payloadBytes = 1024 * 1024;   // a body
    int connections = 512;                    // open at once, all clients
    int connectionsPerAddress = 32;           // open at once from one address but a named proxy
    int requestsPerConnection = 1000;
};

struct Connection
{
    int socket = -1;
    std::string address;
    int port = 0;
    std::string received;        // bytes not yet taken by a request
    bool requestStarted = false; // `received` holds the start of a request
    Clock::time_point deadline;  // of the request once started, else of the idle wait
    int requests = 0;            // answered on this connection

    void waitForRequest(const ServerLimits &limits)
    {
        requestStarted = !received.empty();
        deadline = Clock::now() + (requestStarted ? limits.requestTime : limits.idleTime);
    }
};

// The numeric address and port of a socket address.
void subSocketAddress(const sockaddr_storage &socketAddress, std::string &ip, int &port);

// Sends a short final answer without waiting for the client; the caller then closes.
void subSendFinalAnswer(int socket, const char *status, const char *message);

} // namespace webserver
