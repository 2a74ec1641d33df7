// thalassix-web: the internet logbook's web site. The database login and the login forms'
// key come from the environment (THALASSIX_WEB_CENTRAL, libpq key=value pairs;
// THALASSIX_WEB_SECRET), never from the command line, where other users could read them.
#include "guardedserver.h"
#include "httpbridge.h"
#include "site/site.h"
#include "site/webstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// SIGTERM and SIGINT, blocked in the calling thread and every thread it starts afterwards.
sigset_t blockStopSignals()
{
    // The set is returned as well as applied, because the signal thread must pass the same set to
    // sigwait.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // sigwait takes only blocked signals; a thread that left them unblocked would let the default
    // action end the process instead of stopping the server.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

// Stops the server on one of the signals, taken by a thread of its own.
std::thread stopOnSignal(httplib::Server &server, const sigset_t &signals)
{
    // The set is copied into the lambda, and the server is captured by reference.
    return std::thread([&server, signals] {
        int which = 0;
        sigwait(&signals, &which);
        // stop() makes the blocked listen_after_bind call in main return.
        server.stop();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread starts, so that none of them takes a stop signal.
    const sigset_t stopSignals = blockStopSignals();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("thalassix-web"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Thalassix internet logbook's web site.\n"
        "Environment: THALASSIX_WEB_CENTRAL names the internet logbook and the site's login "
        "(libpq key=value pairs). THALASSIX_WEB_SECRET, 32 characters or more, signs the "
        "login forms: give every copy of the site behind one address the same; without it "
        "each copy makes its own."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Address to listen on (127.0.0.1)."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 takes a free one."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Requests served at once (16)."),
                                     QStringLiteral("count"), QStringLiteral("16"));
    const QCommandLineOption proxy(
        QStringLiteral("trusted-proxy"),
        QStringLiteral("A proxy in front of the site (an address, or address/prefix for a "
                       "network); may be given more than once. Only a named proxy's "
                       "X-Forwarded-For and X-Forwarded-Proto count: the client is the "
                       "right-most address there that is not a named proxy."),
        QStringLiteral("address"));
    const QCommandLineOption requestTime(
        QStringLiteral("request-timeout"),
        QStringLiteral("Seconds a request may take to arrive, from its first byte (10)."),
        QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption idleTime(
        QStringLiteral("idle-timeout"),
        QStringLiteral("Seconds a connection may wait for its next request (5)."),
        QStringLiteral("seconds"), QStringLiteral("5"));
    parser.addOptions({address, port, threads, proxy, requestTime, idleTime});
    parser.process(application);

    // Configuration errors exit with 2, and failing to listen or serve exits with 1.
    const QString central = qEnvironmentVariable("THALASSIX_WEB_CENTRAL");
    if (central.isEmpty()) {
        std::fprintf(stderr, "THALASSIX_WEB_CENTRAL must name the internet logbook and the web "
                             "site's login (scripts/central web DIR prints it).\n");
        return 2;
    }
    const QString secret = qEnvironmentVariable("THALASSIX_WEB_SECRET");
    // An empty secret is accepted and a short one is refused; size() counts UTF-16 code units, not
    // bytes.
    if (!secret.isEmpty() && secret.size() < 32) {
        std::fprintf(stderr, "THALASSIX_WEB_SECRET must have 32 characters or more.\n");
        return 2;
    }
    QString badProxy;
    const std::optional<web::TrustedProxies> proxies =
        web::TrustedProxies::fromList(parser.values(proxy), &badProxy);
    // On failure badProxy holds the entry that could not be read, and the message prints it.
    if (!proxies) {
        std::fprintf(stderr, "--trusted-proxy %s is not an address or address/prefix.\n",
                     qPrintable(badProxy));
        return 2;
    }
    webserver::ServerLimits limits;
    // toInt gives 0 for text that is not a number, so qBound turns it into the minimum:
    // --threads=abc gives 1 thread, and --threads=1000 gives 256. Both timeouts clamp the same
    // way, to 1 to 600 seconds.
    limits.threads = qBound(1, parser.value(threads).toInt(), 256);
    limits.requestTime = std::chrono::seconds(qBound(1, parser.value(requestTime).toInt(), 600));
    limits.idleTime = std::chrono::seconds(qBound(1, parser.value(idleTime).toInt(), 600));
    const std::string host = parser.value(address).toStdString();

    web::WebStore store(central);
    // SHA-256 turns a secret of any length from 32 characters up into a 32-byte key; without a
    // secret an empty QByteArray is passed.
    web::Site site(store, secret.isEmpty() ? QByteArray()
                                           : QCryptographicHash::hash(secret.toUtf8(),
                                                                      QCryptographicHash::Sha256));
    webserver::GuardedServer server(limits, *proxies);
    server.set_tcp_nodelay(true);
    // The handler captures site and proxies by reference; both live in main's frame until
    // listening has ended. Each request becomes a WebRequest, the site answers it, and the answer
    // is copied into the httplib response.
    const auto handler = [&site, &proxies](const httplib::Request &request,
                                           httplib::Response &response) {
        webserver::subSendResponse(site.handle(webserver::fnWebRequest(request, *proxies)),
                                   response);
    };
    // The pattern .* matches every path, so all GET and POST requests reach the one handler.
    server.Get(".*", handler);
    server.Post(".*", handler);

    // A --port that is not a number becomes 0, which asks for a free port. The startup line prints
    // the returned port, not the requested one.
    const int bound = server.bindListening(host, parser.value(port).toInt());
    // A bound port of zero or less counts as a failure.
    if (bound <= 0) {
        std::fprintf(stderr, "Cannot listen on %s port %s.\n", host.c_str(),
                     qPrintable(parser.value(port)));
        return 1;
    }
    // The signal thread starts only once binding has succeeded, so the early returns above leave
    // no thread behind.
    std::thread signals = stopOnSignal(server, stopSignals);
    std::printf("Thalassix web site on http://%s:%d/\n", host.c_str(), bound);
    // Flushed so that the printed address reaches a pipe or log at once instead of waiting in
    // stdout's buffer.
    std::fflush(stdout);
    const bool listened = server.listen_after_bind();
    // Only the signal thread calls stop(), so after a successful run it has finished and can be
    // joined. When listening failed, no signal has come, and join would block in sigwait forever,
    // so the thread is detached instead.
    if (signals.joinable()) {
        if (listened)
            signals.join();
        else
            signals.detach();
    }
    return listened ? 0 : 1;
}
