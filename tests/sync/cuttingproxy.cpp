/*
 * Runs a loopback TCP proxy for tests. The constructor binds a listener on a kernel-chosen
 * loopback port and starts an accepting thread, which gives each accepted client its own pump
 * thread connected to the real server. Each pump copies bytes both ways while a shared byte budget
 * and an optional message pattern decide where forwarding stops. When a pump passes fewer bytes
 * than it read, it sets the shared cut flag, so later connections are refused or held as well. arm
 * and armAt first join every pump through closeConnections before resetting the counters, so new
 * settings apply only to fresh connections.
 */
#include "cuttingproxy.h"

#include "sync/remoteconnection.h"

#include <QMap>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// Upper bound for holdWhileStalled, so that a stalled test ends with a client timeout and does not
// wait for ever.
constexpr auto longestStall = std::chrono::seconds(90);

// Opens a blocking IPv4 connection to a numeric address, since inet_pton does no name lookup;
// returns the descriptor, or -1 when connect fails, which pump treats like a cut.
int connectTo(const QString &host, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may write fewer bytes than asked; MSG_NOSIGNAL makes a closed peer an error
// return rather than a SIGPIPE that would end the test process.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

// The zero-initialised address has port 0, so the kernel picks a free port, which getsockname
// reads back into m_port; the acceptor starts only after that, so port() and connectionString are
// valid as soon as construction returns.
CuttingProxy::CuttingProxy(const QString &host, int port) : m_host(host), m_targetPort(port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("the proxy cannot listen");
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// m_stop ends acceptLoop within one 50 ms poll; the acceptor is joined before closeConnections so
// that no pump can be added after the vector has been taken.
CuttingProxy::~CuttingProxy()
{
    m_stop = true;
    m_acceptor.join();
    closeConnections();
    ::close(m_listener);
}

// Replaces only host and port in the parsed parts and quotes each value again; QMap iterates in
// key order, so the pairs come out sorted by key, not in the input order.
QString CuttingProxy::connectionString(const QString &serverString) const
{
    QMap<QString, QString> parts = synchronise::fnConnectionParts(serverString);
    parts.insert(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    parts.insert(QStringLiteral("port"), QString::number(m_port));
    QStringList pairs;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') +
                     synchronise::fnQuotedConnectionValue(it.value()));
    return pairs.join(QLatin1Char(' '));
}

// Joins every open connection first, so old traffic cannot count against the new budget. The
// message cut is cleared under the mutex because pumps copy it there as they start. Example: with
// arm(100), a client chunk of 60 passes, a server answer of 60 passes 40 and cuts.
void CuttingProxy::arm(qint64 budget, Fault fault)
{
    closeConnections();
    m_forwarded = 0;
    m_cut = false;
    m_fault = fault;
    m_budget = budget;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messageCut = {};
}

void CuttingProxy::armAt(const QByteArray &pattern, Moment moment)
{
    // No byte limit, so only the pattern can cut; the pattern is lowered once here because
    // cutsHere lowers each chunk before searching it.
    arm(-1);
    m_awaitingAnswer = false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messageCut = {pattern.toLower(), moment};
}

// Whether the message chunk read from one end (0 the client, 1 the server) is where a cut
// armed at a message falls; nothing of it is then passed on.
bool CuttingProxy::cutsHere(const MessageCut &at, int from, const char *data, qint64 size)
{
    // An empty pattern means no message cut is armed.
    if (at.pattern.isEmpty())
        return false;
    // Server chunks are withheld once the matching client message has gone through with
    // AfterAnswer; after any cut, every chunk is withheld.
    if (m_cut || from == 1)
        return m_cut || m_awaitingAnswer;
    // Matches within a single received chunk only.
    if (!QByteArray::fromRawData(data, size).toLower().contains(at.pattern))
        return false;
    if (at.moment == Moment::Before)
        return true;
    // AfterAnswer passes the matching message itself and marks the server's next chunk as the one
    // to withhold.
    m_awaitingAnswer = true;
    return false;
}

void CuttingProxy::closeConnections()
{
    // The threads are taken out under the lock and joined outside it, because a starting pump
    // takes the same mutex to copy the message cut and would wait for ever on a held lock.
    std::vector<std::thread> pumps;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pumps.swap(m_pumps);
    }
    // Every pump loop and stall hold checks m_drop, so all of them end within about 50 ms; it is
    // lowered only after the last join.
    m_drop = true;
    for (std::thread &pump : pumps)
        pump.join();
    m_drop = false;
}

void CuttingProxy::acceptLoop()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        // A 50 ms poll rather than a blocking accept lets the loop notice m_stop.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pumps.emplace_back([this, client] { pump(client); });
    }
}

// A stalled proxy keeps its sockets open, reading and writing nothing, until it is armed
// again or stops, or at most for a bounded time, so that a client that waits for ever
// fails its test instead of hanging it.
void CuttingProxy::holdWhileStalled() const
{
    // The deadline is fixed on entry, so each hold lasts at most longestStall from its own start.
    const auto until = std::chrono::steady_clock::now() + longestStall;
    // Returns at once unless a Stall fault has actually cut, so a Cut fault closes the sockets
    // straight away.
    while (m_cut && m_fault == Fault::Stall && !m_stop && !m_drop &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Copies both ways until one side closes, the budget runs out or the proxy stops.
void CuttingProxy::pump(int client)
{
    // Once any connection has cut, new clients get no server connection: they are held for a Stall
    // fault and closed at once otherwise.
    const int server = m_cut ? -1 : connectTo(m_host, m_targetPort);
    if (server < 0) {
        holdWhileStalled();
        ::close(client);
        return;
    }
    // Copied once, so changes reach only connections that open after them.
    MessageCut at;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        at = m_messageCut;
    }
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[16384];
    bool open = true;
    while (open && !m_stop && !m_drop) {
        if (::poll(ends, 2, 50) <= 0)
            continue;
        for (int from = 0; from < 2 && open; ++from) {
            // POLLHUP and POLLERR are read too, so that recv returns 0 or an error and ends the
            // loop.
            if (!(ends[from].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t received = ::recv(ends[from].fd, buffer, sizeof buffer, 0);
            if (received <= 0) {
                open = false;
                break;
            }
            // Example: budget 100, 90 already forwarded, 30 received: passing becomes 10,
            // forwarded reaches 100, and because 10 < 30 the connection is cut; any later chunk
            // passes max(0, 100 - 100) = 0.
            qint64 passing = cutsHere(at, from, buffer, received) ? 0 : received;
            const qint64 budget = m_budget;
            if (budget >= 0)
                passing = std::min<qint64>(passing, std::max<qint64>(0, budget - m_forwarded));
            if (passing > 0 && !writeAll(ends[1 - from].fd, buffer, passing))
                open = false;
            // m_forwarded is shared by all pumps, so the budget counts every connection and both
            // directions together.
            m_forwarded += passing;
            if (passing < received) {
                m_cut = true;
                open = false;
            }
        }
    }
    // Holding here keeps both sockets open during a stall; shutdown makes each peer see the end
    // before the descriptors are closed.
    holdWhileStalled();
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
    ::close(client);
    ::close(server);
}

int fnServerPort(const QString &connectionString)
{
    // Gives 0 when the string has no port part, as toInt does on the empty default value.
    return synchronise::fnConnectionParts(connectionString).value(QStringLiteral("port")).toInt();
}

void subIgnoreCutConnectionWarnings()
{
    // The earlier handler is captured once in a static, so calling this again does not make the
    // filter forward to itself.
    static QtMessageHandler kept = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            // Only warnings are filtered; any message of another type, or any warning without one
            // of these texts, goes to the kept handler.
            if (type == QtWarningMsg &&
                (message.contains(QLatin1String("no connection to the server")) ||
                 message.contains(QLatin1String("atabase not open")) ||
                 message.contains(QLatin1String("Unable to free statement")) ||
                 message.contains(QLatin1String("server closed the connection"))))
                return;
            kept(type, context, message);
        });
}
