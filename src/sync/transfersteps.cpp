#include "transfersteps.h"

#include "publishing.h"

namespace synchronise {

void TTransferSteps::publish(TRemoteProcedures &procedures, int diverId)
{
    subPublish(procedures, m_view, diverId);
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
    (void)procedures, (void)diverId, (void)runTime;
}

void TTransferSteps::specialDiveLogs(TRemoteProcedures &procedures, TSyncMode mode, int diverId,
                                     double runTime)
{
    (void)procedures, (void)mode, (void)diverId, (void)runTime;
}

void TTransferSteps::cleanUp() {}

} // namespace synchronise
