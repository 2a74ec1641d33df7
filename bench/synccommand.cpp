#include "commands.h"

#include "databasefile.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "platform/error.h"
#include "sync/synchroniserun.h"
#include "sync/transfersteps.h"

#include <cstdio>

namespace bench {

namespace {

// Prints each progress line once it is complete.
class PrintedView : public synchronise::TSyncView
{
public:
    ~PrintedView() override { flush(); }
    void addLine(const QString &text) override
    {
        flush();
        m_line = text;
        m_pending = true;
    }
    void appendText(const QString &text) override { m_line += text; }
    void setOverall(int, int) override {}
    void setDetail(int, int) override {}
    void flush()
    {
        if (m_pending)
            std::printf("%s\n", qPrintable(m_line));
        std::fflush(stdout);
        m_pending = false;
    }

private:
    QString m_line;
    bool m_pending = false;
};

// The web login comes from the environment, never from the command line, where other
// users could read it; without it the question is answered No.
class EnvironmentPrompts : public synchronise::TSyncPrompts
{
public:
    bool askWebLogin(synchronise::TWebLogin &login) override
    {
        login = {qEnvironmentVariable("THALASSIX_WEB_USER"),
                 qEnvironmentVariable("THALASSIX_WEB_PASSWORD")};
        return !login.name.isEmpty() && !login.password.isEmpty();
    }
};

int fail(PrintedView &view, const QString &message)
{
    view.flush();
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int runSync(const QString &file, const QString &modeName)
{
    using synchronise::TSyncMode;
    const TSyncMode mode = modeName == QLatin1String("recover")   ? TSyncMode::Recover
                           : modeName == QLatin1String("rebuild") ? TSyncMode::Rebuild
                                                                  : TSyncMode::Normal;
    const QString central = qEnvironmentVariable("THALASSIX_CENTRAL");
    if (central.isEmpty()) {
        std::fprintf(stderr, "THALASSIX_CENTRAL must name the internet logbook "
                             "(a libpq connection string).\n");
        return 2;
    }
    DatabaseFile logbook(QLatin1String(foundation::localConnection), file);
    foundation::Context context;
    foundation::Context::install(&context);
    PrintedView view;
    EnvironmentPrompts prompts;
    synchronise::TTransferSteps steps(view);
    try {
        context.schemaVersion =
            foundation::fnLocalInteger(QStringLiteral("SELECT System_Version FROM tblSystem"));
        synchronise::TSynchroniseRun run(context, view, prompts, steps);
        switch (run.run(mode, central)) {
        case synchronise::TRunOutcome::Completed:
            view.flush();
            return 0;
        case synchronise::TRunOutcome::ConnectionFailed:
            return fail(view, QStringLiteral("Cannot connect to global server. Please try later."));
        case synchronise::TRunOutcome::VersionMismatch:
            return fail(view, QStringLiteral("You need the latest updates before synchronising.\n"
                                             "Program has not synchronised."));
        }
    } catch (const platform::Error &e) {
        return fail(view, e.message());
    }
    return 1;
}

} // namespace bench
