#pragma once

#include "centralregistry.h"
#include "remoteprocedures.h"
#include "syncsteps.h"

#include <QString>

namespace foundation {
struct Context;
}

namespace synchronise {

// How a run ended when it did not throw.
enum class TRunOutcome {
    Completed,        // reached "All Done!"
    ConnectionFailed, // the server could not be reached: "FAILED!" is on the progress list
    VersionMismatch   // the central schema version is not this program's
};

// One synchronisation run in a mode: connection, version gate, identity, publishing, the
// registry loop, clean-up and reload. Messages for the two early ends are the caller's;
// any other failure throws (platform::Error and its kinds) and stops the run where it is,
// a SyncError with msgServerStoppedAnswering when the server stopped answering a call.
class TSynchroniseRun
{
public:
    TSynchroniseRun(foundation::Context &context, TSyncView &view, TSyncPrompts &prompts,
                    TSyncSteps &steps);

    TRunOutcome run(TSyncMode mode, const QString &connectionString);

    const TRemoteProcedures &procedures() const { return m_procedures; }

private:
    struct RegistryRow
    {
        QString table;
        QString name;
        int method;
        double stamp;
    };
    // The run once the connection is open.
    TRunOutcome runConnected(TSyncMode mode);
    static QVector<RegistryRow> readRegistry();
    void subRegistryLoop(int diverId);
    void syncReferenceTable(const RegistryRow &row);
    void syncProfile(const RegistryRow &row, int diverId);
    void syncQualifications(const RegistryRow &row, int diverId);
    void syncDiveLogs(const RegistryRow &row, int diverId);
    void setCentralStamp(const QString &procedure, const QString &table, int diverId, double stamp);
    void subReload();

    foundation::Context &m_context;
    TSyncView &m_view;
    TSyncPrompts &m_prompts;
    TSyncSteps &m_steps;
    TRemoteProcedures m_procedures;
    TCentralRegistry m_registry;
};

} // namespace synchronise
