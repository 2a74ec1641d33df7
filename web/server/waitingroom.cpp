/*
 * Holds new connections on one polling thread until fnArrival judges their bytes a whole request,
 * then hands each one to the whole handler. A connection whose head outgrows the limit, whose
 * deadline passes or whose peer closes goes to the closed handler instead, after a 431 or 408
 * answer where one applies. Other threads pass connections in through add, which queues them under
 * the mutex and writes the eventfd to wake poll; run drains the queue on each pass. stop sets the
 * flag, wakes the thread and joins it, and run then hands everything it still holds to the closed
 * handler.
 */
#include "waitingroom.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

namespace webserver {

namespace {

// The value of a header line named `name` (in lower case), without surrounding blanks.
std::optional<std::string_view> headerValue(std::string_view line, std::string_view name)
{
    // The name must be followed directly by a colon, so "content-length :" does not match. Only
    // the received characters are lowered, so name must already be lower case.
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        !std::equal(name.begin(), name.end(), line.begin(), [](char lower, char given) {
            return lower == std::tolower(static_cast<unsigned char>(given));
        }))
        return std::nullopt;
    std::string_view value = line.substr(name.size() + 1);
    // For an all-blank value, min keeps the cut within size, leaving an empty view;
    // find_last_not_of then gives npos, and npos + 1 wraps to 0, so the result stays empty.
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    return value.substr(0, value.find_last_not_of(" \t") + 1);
}

// The value of the head's one header `name`; nothing when it has none or several.
std::optional<std::string_view> soleHeader(std::string_view head, std::string_view name)
{
    std::optional<std::string_view> found;
    // Starting at the first CR LF skips the request line. Each pass takes the text between two CR
    // LF pairs, and the head's closing CR LF CR LF yields one empty line before start + 2 reaches
    // the end.
    std::size_t start = head.find("\r\n");
    while (start != std::string_view::npos && start + 2 < head.size()) {
        const std::size_t end = head.find("\r\n", start + 2);
        if (const std::optional<std::string_view> value =
                headerValue(head.substr(start + 2, end - start - 2), name)) {
            if (found)
                return std::nullopt;
            found = value;
        }
        start = end;
    }
    return found;
}

// The body's length as the head's one Content-Length header gives it; nothing for none,
// several, or one that is not a number.
std::optional<std::size_t> contentLength(std::string_view head)
{
    const std::optional<std::string_view> digits = soleHeader(head, "content-length");
    // At most 12 digits keeps stoull far from overflow, and the digit check refuses the signs and
    // blanks that stoull would accept.
    if (!digits || digits->empty() || digits->size() > 12 ||
        digits->find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::stoull(std::string(*digits));
}

} // namespace

Arrival fnArrival(std::string_view received, const ServerLimits &limits)
{
    // Only the first headBytes bytes are searched. With headBytes at 8192, 8192 bytes without a
    // blank line give TooLarge, and 500 such bytes give Partial.
    const std::size_t end = received.substr(0, limits.headBytes).find("\r\n\r\n");
    if (end == std::string_view::npos)
        return received.size() >= limits.headBytes ? Arrival::TooLarge : Arrival::Partial;
    const std::size_t headSize = end + 4;
    const std::string_view head = received.substr(0, headSize);
    const std::optional<std::size_t> body = contentLength(head);
    // A client that waits for "100 Continue" sends its body only when a worker answers so.
    if (!body || *body > limits.waitingBodyBytes || soleHeader(head, "expect"))
        return Arrival::Whole;
    return received.size() >= headSize + *body ? Arrival::Whole : Arrival::Partial;
}

WaitingRoom::WaitingRoom(const ServerLimits &limits, Handler whole, Handler closed)
    : m_limits(limits), m_whole(std::move(whole)), m_closed(std::move(closed)),
      m_wakeSocket(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), m_thread([this] { run(); })
{
}

WaitingRoom::~WaitingRoom()
{
    stop();
    ::close(m_wakeSocket);
}

void WaitingRoom::add(std::unique_ptr<Connection> connection)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // After stop the thread no longer drains m_arriving, so a late connection is closed here.
        if (!m_stopping) {
            m_arriving.push_back(std::move(connection));
            connection = nullptr;
        }
    }
    if (connection)
        m_closed(std::move(connection));
    else
        wake();
}

void WaitingRoom::stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
}

void WaitingRoom::wake()
{
    const eventfd_t one = 1;
    // Writing adds to the eventfd counter and makes it readable, which ends poll. The result is
    // ignored, because a failed nonblocking write means the counter is already readable.
    [[maybe_unused]] const int written = ::eventfd_write(m_wakeSocket, one);
}

bool WaitingRoom::receive(Connection &connection)
{
    const std::size_t most = m_limits.headBytes + m_limits.waitingBodyBytes;
    char chunk[4096];
    while (connection.received.size() < most) {
        const std::size_t wanted = std::min(sizeof chunk, most - connection.received.size());
        // MSG_DONTWAIT drains what is buffered and stops at EAGAIN, without stalling the thread
        // every waiting connection shares.
        const ssize_t got = ::recv(connection.socket, chunk, wanted, MSG_DONTWAIT);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (!connection.requestStarted) {
            connection.requestStarted = true;
            connection.deadline = Clock::now() + m_limits.requestTime;
        }
        connection.received.append(chunk, std::size_t(got));
    }
    return true;
}

void WaitingRoom::run()
{
    std::vector<std::unique_ptr<Connection>> waiting;
    std::vector<pollfd> watched;
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                break;
            for (std::unique_ptr<Connection> &connection : m_arriving)
                waiting.push_back(std::move(connection));
            m_arriving.clear();
        }
        const Clock::time_point now = Clock::now();
        Clock::time_point next = now + std::chrono::seconds(1);
        for (std::unique_ptr<Connection> &connection : waiting) {
            const Arrival arrival = fnArrival(connection->received, m_limits);
            // Whole and TooLarge are checked before the deadline, so a request that completes as
            // its time runs out is still served.
            if (arrival == Arrival::Whole) {
                m_whole(std::move(connection));
            } else if (arrival == Arrival::TooLarge) {
                subSendFinalAnswer(connection->socket, "431 Request Header Fields Too Large",
                                   "The request's headers are too large.");
                m_closed(std::move(connection));
            } else if (connection->deadline <= now) {
                // A connection that never sent a byte is closed silently at its deadline.
                if (connection->requestStarted)
                    subSendFinalAnswer(connection->socket, "408 Request Timeout",
                                       "The request took too long to arrive.");
                m_closed(std::move(connection));
            } else {
                next = std::min(next, connection->deadline);
            }
        }
        std::erase(waiting, nullptr);

        // Slot 0 is the eventfd, so waiting[i] sits in slot i + 1; both lists are built after the
        // erase, which keeps the indexes aligned.
        watched.assign(1, pollfd{m_wakeSocket, POLLIN, 0});
        for (const std::unique_ptr<Connection> &connection : waiting)
            watched.push_back(pollfd{connection->socket, POLLIN, 0});
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
        if (::poll(watched.data(), watched.size(), int(std::max<long long>(0, wait.count()))) <= 0)
            continue;
        if (watched.front().revents) {
            eventfd_t count = 0;
            ::eventfd_read(m_wakeSocket, &count);
        }
        for (std::size_t i = 0; i < waiting.size(); ++i)
            if (watched[i + 1].revents && !receive(*waiting[i]))
                m_closed(std::move(waiting[i]));
        std::erase(waiting, nullptr);
    }
    for (std::unique_ptr<Connection> &connection : waiting)
        m_closed(std::move(connection));
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (std::unique_ptr<Connection> &connection : m_arriving)
        m_closed(std::move(connection));
    m_arriving.clear();
}

} // namespace webserver
