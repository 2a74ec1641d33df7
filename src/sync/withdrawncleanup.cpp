#include "withdrawncleanup.h"

#include "foundation/queries.h"

namespace synchronise {

void subWithdrawnCleanUp()
{
    // A region is named by a dive through its name and its country's name.
    const QString regionsNamedByLogs =
        QStringLiteral("UPDATE tblRegion SET Region_ID = 0, Delete_Record = FALSE "
                       "WHERE Delete_Record = TRUE AND EXISTS (SELECT 1 FROM tblLog "
                       "JOIN tblCountry ON tblCountry.Country_Name = tblLog.Log_Country "
                       "WHERE tblCountry.Country_ID = tblRegion.Country_ID "
                       "AND tblLog.Log_Region = tblRegion.Region_Name)");
    const QString sitesNamedByLogs =
        QStringLiteral("UPDATE tblLocation SET Location_ID = 0, Delete_Record = FALSE "
                       "WHERE Delete_Record = TRUE AND EXISTS (SELECT 1 FROM tblLog "
                       "WHERE tblLog.Location_ID = tblLocation.Location_ID)");
    for (const QString &statement :
         {regionsNamedByLogs, sitesNamedByLogs,
          QStringLiteral("DELETE FROM tblLocation WHERE Delete_Record = TRUE"),
          QStringLiteral("DELETE FROM tblRegion   WHERE Delete_Record = TRUE"),
          QStringLiteral("DELETE FROM tblOperator WHERE Delete_Record = TRUE")})
        foundation::fnExecSQL(statement);
}

} // namespace synchronise
