#include "commands.h"
#include "logbookgenerator.h"

#include "platform/dberror.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: thalassix-bench generate N FILE [FIRST-DAY]\n"
                         "       thalassix-bench recalc FILE\n"
                         "       thalassix-bench startup FILE\n"
                         "       thalassix-bench catalogue\n"
                         "       thalassix-bench browser FILE\n"
                         "       thalassix-bench import LOGBOOK FILE\n"
                         "       thalassix-bench export LOGBOOK FILE\n"
                         "       thalassix-bench sync FILE [normal|recover|rebuild]\n"
                         "       thalassix-bench identity FILE\n"
                         "       thalassix-bench sync-bench [upload|download|quiet|changes]\n"
                         "       thalassix-bench statistics FILE\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The catalogue fills a tree widget, so it runs under an application of its own.
    if (argc == 2 && std::strcmp(argv[1], "catalogue") == 0)
        return bench::runCatalogue(argc, argv);
    // The start-up draws pictures, so it needs a graphical application.
    if (argc == 3 && std::strcmp(argv[1], "startup") == 0)
        return bench::runStartup(argc, argv);
    // So does the logbook browser.
    if (argc == 3 && std::strcmp(argv[1], "browser") == 0)
        return bench::runBrowser(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    try {
        if ((args.size() == 4 || args.size() == 5) && args.at(1) == QLatin1String("generate")) {
            bool ok = false;
            const int dives = args.at(2).toInt(&ok);
            const QDate firstDay = args.size() == 5 ? QDate::fromString(args.at(4), Qt::ISODate)
                                                    : bench::LogbookShape().firstDay;
            return ok && dives >= 0 && firstDay.isValid()
                       ? bench::runGenerate(dives, args.at(3), firstDay)
                       : usage();
        }
        if (args.size() == 3 && args.at(1) == QLatin1String("recalc"))
            return bench::runRecalc(args.at(2));
        if (args.size() == 4 && args.at(1) == QLatin1String("import"))
            return bench::runImport(args.at(2), args.at(3));
        if (args.size() == 4 && args.at(1) == QLatin1String("export"))
            return bench::runExport(args.at(2), args.at(3));
        const QStringList modes{QStringLiteral("normal"), QStringLiteral("recover"),
                                QStringLiteral("rebuild")};
        if ((args.size() == 3 || (args.size() == 4 && modes.contains(args.at(3)))) &&
            args.at(1) == QLatin1String("sync"))
            return bench::runSync(args.at(2), args.value(3, modes.first()));
        if (args.size() == 3 && args.at(1) == QLatin1String("identity"))
            return bench::runIdentity(args.at(2));
        if ((args.size() == 2 || args.size() == 3) && args.at(1) == QLatin1String("sync-bench"))
            return bench::runSyncBench(args.value(2));
        if (args.size() == 3 && args.at(1) == QLatin1String("statistics"))
            return bench::runStatistics(args.at(2));
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return usage();
}
