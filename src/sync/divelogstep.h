#pragma once

#include "divelogcolumns.h"
#include "preparedcall.h"
#include "syncsteps.h"

#include <QSet>
#include <QVariantList>
#include <QVector>

#include <memory>
#include <optional>

namespace foundation {
struct Context;
}
namespace locations {
class TCountryList;
}

namespace synchronise {

class TRemoteProcedures;

// The dive logs of one diver in both directions, by central revision: local deletions up;
// every central change above the highest revision this installation has taken in comes
// down (its own uploads recognised by revision and skipped, a dive with a local change
// waiting left for the upload); local additions and changes up, each naming the revision
// it came from, so that the server decides a conflict once and keeps the losing version;
// a dive whose version lost is then taken down as the server has it. Dives are named by
// their global identity, so a repeated upload is recognised and no clock decides what
// travels. Every part can be cut and is finished by the next run; the local writes of a
// part happen in one transaction with the revision taken in. A dive with a text too long
// for the internet logbook, or one the server refuses, is not sent but noted on the view,
// and the run goes on. The synchronising flag is set while the step runs.
class TDiveLogStep
{
public:
    TDiveLogStep(TRemoteProcedures &procedures, TSyncView &view, foundation::Context &context);
    ~TDiveLogStep();

    // The normal step with the run time T.
    void run(int diverId, double runTime);
    // Recover (the local logs become the central ones) or rebuild (the central logs become
    // the local ones), then the step. Recover changes the local logbook whole or not at
    // all; rebuild changes the central logbook whole or not at all.
    void runSpecial(TSyncMode mode, int diverId, double runTime);

private:
    struct CentralLog
    {
        QString globalId;
        qint64 revision = 0;
        int status = 0;
        QVariantList values; // in the order of TDiveLogColumns::down()
    };

    const TDiveLogColumns &columns();
    locations::TCountryList &countries();
    void subStep(double runTime, bool force = false);
    void sendLocalDeletions();
    QVector<CentralLog> readCentralChanges(qint64 afterRevision,
                                           const QStringList &alsoGlobalIds = {});
    void takeCentralChanges(const QVector<CentralLog> &logs, double runTime);
    void takeCentralLogs(const QVector<CentralLog> &logs, double runTime);
    void addPlace(const CentralLog &log);
    QString textOf(const CentralLog &log, const char *column);
    // The central ID of the dive site the log's place texts name here; 0 for none.
    qint32 siteIdOf(const CentralLog &log);
    // Sends the local additions and changes (all of them, whatever happened centrally,
    // when forced); returns the global identities of the dives whose version lost.
    QStringList sendLocalChanges(bool force);

    // What the server answered to one version sent.
    struct PutOutcome
    {
        int id = 0;
        qint64 revision = 0;
        QString text;
        bool refused() const { return text.startsWith(QLatin1String("refused")); }
        bool lost() const
        {
            return text == QLatin1String("set aside") || text == QLatin1String("deleted elsewhere");
        }
    };
    // Counts a dive left unsent for the summary, once however often it is tried.
    void noteDiveNotSent(const QVariantMap &values);
    TPreparedCall putCall(const QStringList &columns);
    PutOutcome put(TPreparedCall &call, QVariantMap &values);
    void recover(double runTime);
    void rebuild(double runTime);

    TRemoteProcedures &m_procedures;
    TSyncView &m_view;
    foundation::Context &m_context;
    std::optional<TDiveLogColumns> m_columns;
    std::shared_ptr<locations::TCountryList> m_ownCountries;
    QSet<QString> m_placesDone;
    int m_diverId = 0;
};

// The step of the registry's dive-log row, and the special step of recover and rebuild,
// for the program's context.
void subDiveLogs(TRemoteProcedures &procedures, TSyncView &view, int diverId, double runTime);
void subSpecialDiveLogs(TRemoteProcedures &procedures, TSyncView &view, TSyncMode mode, int diverId,
                        double runTime);

} // namespace synchronise
