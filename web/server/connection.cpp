/*
 * Socket helpers shared by the server. One turns a peer or local socket address into text and a
 * port in host byte order; the other writes a one-shot plain-text HTTP answer just before a
 * connection is dropped.
 */
#include "connection.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstring>

namespace webserver {

void subSocketAddress(const sockaddr_storage &socketAddress, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    // Any family other than IPv6 is read as IPv4.
    if (socketAddress.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(socketAddress);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    } else {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(socketAddress);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    }
    ip = text;
}

void subSendFinalAnswer(int socket, const char *status, const char *message)
{
    // Content-Length counts the message plus the newline appended after it, so a 10-byte message
    // declares 11.
    const std::string answer = std::string("HTTP/1.1 ") + status +
                               "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                               std::to_string(std::strlen(message) + 1) +
                               "\r\nConnection: close\r\n\r\n" + message + "\n";
    // Best effort: a client that does not take it loses nothing it could use.
    [[maybe_unused]] const ssize_t sent =
        ::send(socket, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

} // namespace webserver
