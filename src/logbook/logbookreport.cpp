#include "logbookreport.h"

#include "divepictures.h"
#include "engine/localstatements.h"
#include "engine/recordrules.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "platform/dataset.h"

namespace logbook {

namespace {

constexpr int indexOfDives = 1;

const QString logEntryReportSql =
    QStringLiteral("SELECT Diver_First_Name || ' ' || Diver_Last_Name AS Diver_Name, tblLog.*, "
                   "tblTank.Tank_Name, tblMix.Mix_Name "
                   "FROM tblDiver INNER JOIN tblLog ON tblDiver.Diver_Seq = tblLog.Diver_Seq "
                   "LEFT JOIN tblTank ON tblTank.Tank_ID = tblLog.Tank_ID "
                   "LEFT JOIN tblMix ON tblMix.Mix_ID = tblLog.Mix_ID "
                   "WHERE ");

void copyRows(const platform::DataSet &set, platform::ReportTable &table)
{
    const QStringList columns = table.columns();
    for (int row = 0; row < set.recordCount(); ++row) {
        QVector<QVariant> values;
        values.reserve(columns.size());
        const DiveField field = [&](const QString &column) {
            return set.hasColumn(column) ? set.valueAt(row, column) : QVariant();
        };
        for (const QString &column : columns)
            values.append(fnDivePageValue(column, field));
        table.appendRow(values);
    }
}

} // namespace

TReport fnLoadReport(int reportId)
{
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Report_Title, Report_Name, Report_Data FROM tblReport "
                       "WHERE Report_ID = :Report_ID"),
        {{QStringLiteral("Report_ID"), reportId}});
    if (!query.next())
        throw platform::ReportTemplateError(
            QStringLiteral("the logbook has no report %1 in tblReport").arg(reportId));
    return {query.value(0).toString(), query.value(1).toString(),
            platform::fnReadReportTemplate(query.value(2).toString().toUtf8())};
}

std::unique_ptr<platform::ReportTable> subSelectReportData(int reportNumber,
                                                           const QString &condition,
                                                           const platform::ReportTemplate &layout)
{
    QStringList columns = layout.fields();
    for (const QString &column : fnDivePictureColumns())
        if (!columns.contains(column))
            columns.append(column);
    const foundation::TfrmData *data = foundation::Context::current().frmData;
    auto table = std::make_unique<platform::ReportTable>(
        columns, [data](const platform::ReportTable &rows, int row, const QString &name) {
            return fnDivePagePicture(
                *data, name, [&](const QString &column) { return rows.value(row, column); });
        });

    if (reportNumber == indexOfDives) {
        copyRows(*data->qryLogbook, *table);
        return table;
    }
    platform::DataSet qryLogEntryReport(QLatin1String(foundation::localConnection));
    qryLogEntryReport.setObjectName(QStringLiteral("qryLogEntryReport"));
    qryLogEntryReport.setSql(logEntryReportSql + condition);
    for (const char *column : {"Location", "Bottom_Time_TD", "SI", "Weight_With_Units", "Trend"})
        qryLogEntryReport.addCalculatedColumn(QLatin1String(column));
    qryLogEntryReport.setOnCalcFields(engine::qryLogbookCalcFields);
    qryLogEntryReport.open();
    copyRows(qryLogEntryReport, *table);
    return table;
}

} // namespace logbook
