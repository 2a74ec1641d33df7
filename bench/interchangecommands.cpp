#include "commands.h"

#include "databasefile.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "interchange/diveexport.h"
#include "interchange/diveimport.h"
#include "interchange/importrefused.h"
#include "locations/country.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace bench {

namespace {

// The logbook open as the program's local connection, with the shared country list.
class OpenLogbook
{
public:
    explicit OpenLogbook(const QString &file)
        : m_database(QLatin1String(foundation::localConnection), file)
    {
        foundation::Context::install(&m_context);
        m_context.countryList = std::make_shared<locations::TCountryList>();
        m_context.countryList->Load();
    }
    ~OpenLogbook() { foundation::Context::install(nullptr); }
    OpenLogbook(const OpenLogbook &) = delete;
    OpenLogbook &operator=(const OpenLogbook &) = delete;

    foundation::Context &context() { return m_context; }

private:
    foundation::Context m_context;
    DatabaseFile m_database;
};

bool logbookExists(const QString &file)
{
    if (QFileInfo::exists(file))
        return true;
    std::fprintf(stderr, "There is no logbook %s.\n", qPrintable(file));
    return false;
}

} // namespace

int runImport(const QString &logbook, const QString &file)
{
    if (!logbookExists(logbook))
        return 1;
    OpenLogbook open(logbook);
    QElapsedTimer timer;
    timer.start();
    try {
        const interchange::ImportSummary summary = interchange::fnImportDives(file, open.context());
        const double milliseconds = timer.nsecsElapsed() / 1e6;
        std::printf("format                %s\n", qPrintable(summary.format));
        std::printf("%s\n", qPrintable(summary.text()));
        std::printf("time                  %9.1f ms\n", milliseconds);
    } catch (const interchange::ImportRefused &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int runExport(const QString &logbook, const QString &file)
{
    if (!logbookExists(logbook))
        return 1;
    OpenLogbook open(logbook);
    QElapsedTimer timer;
    timer.start();
    const interchange::ExportSummary summary = interchange::fnExportDives(file);
    std::printf("%s\n", qPrintable(summary.text()));
    std::printf("time                  %9.1f ms\n", timer.nsecsElapsed() / 1e6);
    return 0;
}

} // namespace bench
