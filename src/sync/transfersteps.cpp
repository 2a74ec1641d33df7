/*
 * Binds the hooks of TSyncSteps to the program's transfer functions, each override passing its
 * arguments on unchanged, and all but cleanUp adding the view given at construction, so that
 * progress and notes reach the window the run reports to.
 */
#include "transfersteps.h"

#include "divelogstep.h"
#include "publishing.h"
#include "referencedownload.h"
#include "withdrawncleanup.h"

namespace synchronise {

void TTransferSteps::publish(TRemoteProcedures &procedures, int diverId)
{
    subPublish(procedures, m_view, diverId);
}

// The reference downloads and their region and rating kinds take no central procedures, so the
// object passed in is ignored.
void TTransferSteps::tableDownload(TRemoteProcedures &, int method, const QString &table)
{
    subTableDownload(m_view, method, table);
}

void TTransferSteps::operatorRegions(TRemoteProcedures &)
{
    subOperatorRegions(m_view);
}

void TTransferSteps::ratings(TRemoteProcedures &)
{
    subRatings(m_view);
}

void TTransferSteps::locationRegions(TRemoteProcedures &)
{
    subLocationRegions(m_view);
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

void TTransferSteps::cleanUp()
{
    subWithdrawnCleanUp();
}

} // namespace synchronise
