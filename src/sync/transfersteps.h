#pragma once

#include "syncsteps.h"

namespace synchronise {

// The program's transfer steps: the catalogue downloads and clean-up, publishing of the
// diver's own places, and the dive logs in both directions.
class TTransferSteps : public TSyncSteps
{
public:
    explicit TTransferSteps(TSyncView &view) : m_view(view) {}

    void publish(TRemoteProcedures &procedures, int diverId) override;
    void tableDownload(TRemoteProcedures &procedures, int method, const QString &table) override;
    void operatorRegions(TRemoteProcedures &procedures) override;
    void ratings(TRemoteProcedures &procedures) override;
    void locationRegions(TRemoteProcedures &procedures) override;
    void diveLogs(TRemoteProcedures &procedures, int diverId, double runTime) override;
    void specialDiveLogs(TRemoteProcedures &procedures, TSyncMode mode, int diverId,
                         double runTime) override;
    void cleanUp() override;

private:
    TSyncView &m_view;
};

} // namespace synchronise
