#include "transfersteps.h"

#include "divelogstep.h"

namespace synchronise {

void TTransferSteps::publish(TRemoteProcedures &procedures, int diverId)
{
    (void)procedures, (void)diverId;
}

void TTransferSteps::tableDownload(TRemoteProcedures &procedures, int method, const QString &table)
{
    (void)procedures, (void)method, (void)table;
}

void TTransferSteps::operatorRegions(TRemoteProcedures &procedures)
{
    (void)procedures;
}

void TTransferSteps::ratings(TRemoteProcedures &procedures)
{
    (void)procedures;
}

void TTransferSteps::locationRegions(TRemoteProcedures &procedures)
{
    (void)procedures;
}

void TTransferSteps::diveLogs(TRemoteProcedures &procedures, int diverId, double runTime)
{
    subDiveLogs(procedures, m_view, diverId, runTime);
}

void TTransferSteps::specialDiveLogs(TRemoteProcedures &procedures, TSyncMode mode, int diverId,
                                     double runTime)
{
    subSpecialDiveLogs(procedures, m_view, mode, diverId, runTime);
}

void TTransferSteps::cleanUp() {}

} // namespace synchronise
