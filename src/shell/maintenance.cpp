#include "maintenance.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

namespace shell {

namespace {

void execLocal(const QString &sql)
{
    QSqlQuery query = foundation::fnNewLocalQuery();
    platform::execOrThrow(query, sql);
}

} // namespace

void subCopyPlaceNamesToNotes()
{
    execLocal(QStringLiteral("UPDATE tblRegion SET Region_Notes = Region_Name"));
    execLocal(QStringLiteral("UPDATE tblLocation SET Location_Notes = Location_Name"));
}

void subFixLocationIds()
{
    // Of several sites with the same name, the first one entered wins.
    execLocal(QStringLiteral("UPDATE tblLog SET Location_ID = COALESCE("
                             "(SELECT COALESCE(tblLocation.Location_ID, 0) FROM tblLocation "
                             "WHERE tblLocation.Location_Name = tblLog.Log_Location "
                             "ORDER BY tblLocation.Location_Seq LIMIT 1), 0)"));
}

} // namespace shell
