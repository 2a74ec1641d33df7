// thalassix-web: the internet logbook's web site. The database login comes from the
// environment (THALASSIX_WEB_CENTRAL, libpq key=value pairs), never from the command line,
// where other users could read it.
#include "httpbridge.h"
#include "site/site.h"
#include "site/webstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Stops the server on SIGTERM or SIGINT; the signals are taken by a thread of their own.
std::thread stopOnSignal(httplib::Server &server)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return std::thread([&server, signals] {
        int which = 0;
        sigwait(&signals, &which);
        server.stop();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("thalassix-web"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Thalassix internet logbook's web site."));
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
    parser.addOptions({address, port, threads});
    parser.process(application);

    const QString central = qEnvironmentVariable("THALASSIX_WEB_CENTRAL");
    if (central.isEmpty()) {
        std::fprintf(stderr, "THALASSIX_WEB_CENTRAL must name the internet logbook and the web "
                             "site's login (scripts/central web DIR prints it).\n");
        return 2;
    }
    const int threadCount = qBound(1, parser.value(threads).toInt(), 256);
    const std::string host = parser.value(address).toStdString();

    web::WebStore store(central);
    web::Site site(store);
    httplib::Server server;
    server.new_task_queue = [threadCount] { return new httplib::ThreadPool(threadCount); };
    server.set_payload_max_length(1024 * 1024);
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true);
    const auto handler = [&site](const httplib::Request &request, httplib::Response &response) {
        webserver::subSendResponse(site.handle(webserver::fnWebRequest(request)), response);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);

    int bound = parser.value(port).toInt();
    if (bound == 0)
        bound = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, bound))
        bound = -1;
    if (bound <= 0) {
        std::fprintf(stderr, "Cannot listen on %s port %s.\n", host.c_str(),
                     qPrintable(parser.value(port)));
        return 1;
    }
    std::thread signals = stopOnSignal(server);
    std::printf("Thalassix web site on http://%s:%d/\n", host.c_str(), bound);
    std::fflush(stdout);
    const bool listened = server.listen_after_bind();
    if (signals.joinable()) {
        if (listened)
            signals.join();
        else
            signals.detach();
    }
    return listened ? 0 : 1;
}
