#pragma once

#include "divelogcolumns.h"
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

// The dive logs of one diver in both directions: local deletions up, central deletions,
// additions and changes down (a central change only when its stamp is strictly later),
// the places the logs name, renumbering, and local additions and changes up. Every part
// can be cut and is finished by the next run: central inserts are recognised when sent
// again, a download is never appended twice, and the local writes of a part happen in
// one transaction. A dive with a text too long for the internet logbook is not sent but
// noted on the view; it goes up once shortened. The synchronising flag is set while the
// step runs.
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
        int id = 0;
        int status = 0;
        double stamp = 0.0;
        QVariantList values; // in the order of TDiveLogColumns::down()
    };

    const TDiveLogColumns &columns();
    locations::TCountryList &countries();
    void subStep(double runTime);
    void sendLocalDeletions();
    QVector<CentralLog> readCentralChanges();
    void takeCentralChanges(const QVector<CentralLog> &logs, double runTime);
    void takeCentralDeletions(const QVector<CentralLog> &logs);
    void takeCentralLogs(const QVector<CentralLog> &logs, double runTime);
    void addPlace(const CentralLog &log);
    void settleCentral();
    void sendLocalChanges();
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
