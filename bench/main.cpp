#include "commands.h"

#include "platform/dberror.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: thalassix-bench generate N FILE\n"
                         "       thalassix-bench recalc FILE\n"
                         "       thalassix-bench catalogue\n"
                         "       thalassix-bench browser FILE\n"
                         "       thalassix-bench statistics FILE\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The catalogue fills a tree widget, so it runs under an application of its own.
    if (argc == 2 && std::strcmp(argv[1], "catalogue") == 0)
        return bench::runCatalogue(argc, argv);
    // So does the logbook browser.
    if (argc == 3 && std::strcmp(argv[1], "browser") == 0)
        return bench::runBrowser(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    try {
        if (args.size() == 4 && args.at(1) == QLatin1String("generate")) {
            bool ok = false;
            const int dives = args.at(2).toInt(&ok);
            return ok && dives >= 0 ? bench::runGenerate(dives, args.at(3)) : usage();
        }
        if (args.size() == 3 && args.at(1) == QLatin1String("recalc"))
            return bench::runRecalc(args.at(2));
        if (args.size() == 3 && args.at(1) == QLatin1String("statistics"))
            return bench::runStatistics(args.at(2));
    } catch (const platform::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return usage();
}
