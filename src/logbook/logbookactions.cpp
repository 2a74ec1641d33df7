#include "logbookactions.h"

#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "engine/recalculation.h"
#include "foundation/queries.h"
#include "platform/dataset.h"
#include "platform/daytime.h"

#include <algorithm>

namespace logbook {

namespace {

constexpr int neverSynchronised = 1;
constexpr int deleted = 3;

void subWriteDeletion(platform::DataSet &logbook)
{
    const QString status = QStringLiteral("Log_Sync_Status");
    const int number = logbook.value(QStringLiteral("Log_Dive_Number")).toInt();
    if (logbook.value(status).toInt() == neverSynchronised) {
        foundation::fnLocalRows(
            QStringLiteral("DELETE FROM tblLog WHERE Log_Seq = :Log_Seq"),
            {{QStringLiteral("Log_Seq"), logbook.value(QStringLiteral("Log_Seq"))}});
    } else {
        const double now = platform::daytime::now();
        logbook.setValue(status, deleted);
        logbook.setValue(QStringLiteral("Change_DateTime"), now);
        logbook.post();
        engine::subStampTable(QStringLiteral("tblLog"), now);
    }
    engine::subRenumberDives();
    // The dives after it lose its bottom time from their totals and it from their chain.
    engine::subRecalculateLogbook(std::max(number - 1, 0));
}

} // namespace

const QVector<SearchColumn> &fnSearchColumns()
{
    static const QVector<SearchColumn> columns{
        {QStringLiteral("Country"), QStringLiteral("Log_Country")},
        {QStringLiteral("Region"), QStringLiteral("Log_Region")},
        {QStringLiteral("Location"), QStringLiteral("Log_Location")},
        {QStringLiteral("Buddy Name"), QStringLiteral("Log_Buddy")},
        {QStringLiteral("Leader Name"), QStringLiteral("Log_Leader")},
        {QStringLiteral("Dive Centre"), QStringLiteral("Log_Dive_Centre")}};
    return columns;
}

QStringList fnSearchValues(const QString &column)
{
    QStringList values;
    foundation::subFillList(
        QStringLiteral("SELECT DISTINCT %1 FROM tblLog WHERE Log_Sync_Status <> 3 "
                       "AND %1 <> '' ORDER BY %1 COLLATE NOCASE, %1")
            .arg(column),
        values);
    return values;
}

void subDeleteLogEntry(platform::DataSet &logbook)
{
    try {
        // The removal, renumbering and recalculation happen whole or not at all.
        engine::BatchTransaction transaction;
        subWriteDeletion(logbook);
        transaction.commit();
    } catch (...) {
        // The rows in memory may show what was rolled back: read them again.
        foundation::subReopenQuery(logbook);
        throw;
    }
}

} // namespace logbook
