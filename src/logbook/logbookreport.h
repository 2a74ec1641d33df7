#pragma once

#include "platform/reportlayout.h"
#include "platform/reporttemplate.h"

#include <QString>

#include <memory>

namespace logbook {

// A report of tblReport: the preview's caption, the template's name and the layout.
struct TReport
{
    QString title;
    QString name;
    platform::ReportTemplate layout;
};

// Reads report `reportId` from tblReport. Throws platform::ReportTemplateError when the
// logbook has no such report or its template cannot be read.
TReport fnLoadReport(int reportId);

// The rows a report prints, copied with what the pictures of each dive need: for report 1
// the logbook query as it stands, with its filter and order; for report 2 the dives that
// match `condition` ("Log_Seq = " and a dive's Log_Seq).
std::unique_ptr<platform::ReportTable> subSelectReportData(int reportNumber,
                                                           const QString &condition,
                                                           const platform::ReportTemplate &layout);

} // namespace logbook
