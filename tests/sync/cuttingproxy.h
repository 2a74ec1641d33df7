#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A loopback TCP proxy in front of the internet logbook that passes a given number of bytes
// (both directions together, over all connections) and then drops every connection, as a
// network that fails in the middle of a run, or stalls: keeps every connection open and
// forwards nothing more (for 90 seconds at most), as a server that stops answering.
class CuttingProxy
{
public:
    enum class Fault { Cut, Stall };
    // Where a cut at a message falls: before the server gets it, or once the server has
    // answered it, the answer kept from the client.
    enum class Moment { Before, AfterAnswer };

    // Listens on a free loopback port and forwards to host:port.
    CuttingProxy(const QString &host, int port);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy &) = delete;
    CuttingProxy &operator=(const CuttingProxy &) = delete;

    int port() const { return m_port; }
    // The connection string with this proxy's host and port in place of the server's.
    QString connectionString(const QString &serverString) const;

    // Lets `budget` bytes through from now on, then does the fault; a negative budget never
    // ends.
    void arm(qint64 budget, Fault fault = Fault::Cut);
    // Passes everything until the client sends a message naming `pattern` (in any case; the
    // connection must be in clear text, sslmode=disable), then cuts at that moment.
    void armAt(const QByteArray &pattern, Moment moment);
    qint64 forwarded() const { return m_forwarded.load(); }
    bool cut() const { return m_cut.load(); }

private:
    void acceptLoop();
    void pump(int client);
    void closeConnections();
    void holdWhileStalled() const;
    // A cut armed at a message: what the client's message names (lower case) and when.
    struct MessageCut
    {
        QByteArray pattern;
        Moment moment = Moment::Before;
    };
    bool cutsHere(const MessageCut &at, int from, const char *data, qint64 size);

    QString m_host;
    int m_targetPort = 0;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_drop{false};
    std::atomic<qint64> m_budget{-1};
    std::atomic<qint64> m_forwarded{0};
    std::atomic<bool> m_cut{false};
    std::atomic<Fault> m_fault{Fault::Cut};
    MessageCut m_messageCut; // under m_mutex; each connection copies it as it opens
    std::atomic<bool> m_awaitingAnswer{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_pumps;
};

// The port of a connection string's server, for the proxy to forward to.
int fnServerPort(const QString &connectionString);

// Keeps the driver's complaints about the connections a proxy drops out of the test log;
// every other message goes on as before.
void subIgnoreCutConnectionWarnings();
