#include "withdrawncleanup.h"

#include "engine/batchtransaction.h"
#include "foundation/queries.h"
#include "platform/dberror.h"

#include <QStringList>

namespace synchronise {

namespace {

// A region is named by a dive through its name and its country's name.
const QString regionNamedByLogs =
    QStringLiteral("Delete_Record = TRUE AND EXISTS (SELECT 1 FROM tblLog "
                   "JOIN tblCountry ON tblCountry.Country_Name = tblLog.Log_Country "
                   "WHERE tblCountry.Country_ID = tblRegion.Country_ID "
                   "AND tblLog.Log_Region = tblRegion.Region_Name)");

// A dive site is named by a dive through its central ID, or through its name with the name
// of one of its regions and that region's country (a dive typed with no ID). One pass over
// the dives for each withdrawn site: withdrawals come a few at a time.
const QString siteNamedByLogs = QStringLiteral(
    "Delete_Record = TRUE AND EXISTS (SELECT 1 FROM tblLog "
    "WHERE tblLog.Location_ID = tblLocation.Location_ID "
    "OR (tblLog.Log_Location = tblLocation.Location_Name AND EXISTS (SELECT 1 "
    "FROM tblLocationRegion JOIN tblRegion ON tblRegion.Region_Seq = tblLocationRegion.Region_Seq "
    "JOIN tblCountry ON tblCountry.Country_ID = tblRegion.Country_ID "
    "WHERE tblLocationRegion.Location_Seq = tblLocation.Location_Seq "
    "AND tblCountry.Country_Name = tblLog.Log_Country "
    "AND tblRegion.Region_Name = tblLog.Log_Region)))");

// Links whose dive site, region or dive centre is no longer here: those of the rows just
// removed, and the dive-centre links of a region that gave up its central ID.
const QString siteLinksOfGoneRows = QStringLiteral(
    "DELETE FROM tblLocationRegion WHERE Location_Seq NOT IN (SELECT Location_Seq FROM "
    "tblLocation) OR Region_Seq NOT IN (SELECT Region_Seq FROM tblRegion)");
const QString operatorLinksOfGoneRows = QStringLiteral(
    "DELETE FROM tblOperatorRegion WHERE Operator_ID NOT IN (SELECT Operator_ID FROM "
    "tblOperator) OR Region_ID NOT IN (SELECT Region_ID FROM tblRegion WHERE Region_ID > 0)");

// A withdrawn row that a dive names stays as the diver's own: it keeps its central ID aside
// for its restoration, and its links become the diver's own, which no download removes.
QStringList keepNamed(const QString &entity, const QString &named)
{
    const QString table = QStringLiteral("tbl") + entity;
    return {QStringLiteral("UPDATE %2 SET %1_Withdrawn_ID = %1_ID, %1_ID = 0, "
                           "Delete_Record = FALSE WHERE %3")
                .arg(entity, table, named),
            QStringLiteral("UPDATE tblLocationRegion SET %1_ID = NULL WHERE %1_ID <> 0 "
                           "AND %1_Seq IN (SELECT %1_Seq FROM %2 WHERE %1_ID = 0 "
                           "AND %1_Withdrawn_ID > 0)")
                .arg(entity, table)};
}

// Runs the statements in one local transaction. One that fails undoes the others and is
// left on the clipboard, as fnExecSQL leaves it.
void runWhole(const QStringList &statements)
{
    QString running = statements.first();
    try {
        engine::BatchTransaction transaction;
        for (const QString &statement : statements) {
            running = statement;
            foundation::fnLocalRows(statement);
        }
        transaction.commit();
    } catch (const platform::DbError &) {
        foundation::subReportFailedStatement(running);
    }
}

} // namespace

void subWithdrawnCleanUp()
{
    // A region that no dive names is none through which a dive names a site: regions first.
    const QList<QStringList> kinds{
        keepNamed(QStringLiteral("Region"), regionNamedByLogs) +
            QStringList{QStringLiteral("DELETE FROM tblRegion   WHERE Delete_Record = TRUE"),
                        siteLinksOfGoneRows, operatorLinksOfGoneRows},
        keepNamed(QStringLiteral("Location"), siteNamedByLogs) +
            QStringList{QStringLiteral("DELETE FROM tblLocation WHERE Delete_Record = TRUE"),
                        siteLinksOfGoneRows},
        {QStringLiteral("DELETE FROM tblOperator WHERE Delete_Record = TRUE"),
         operatorLinksOfGoneRows}};
    for (const QStringList &kind : kinds)
        runWhole(kind);
}

} // namespace synchronise
