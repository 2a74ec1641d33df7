#pragma once

#include "divescope.h"
#include "logbookfigures.h"
#include "logbookrecords.h"

#include <QString>
#include <QVector>

namespace statistics {

// One line of figures as the window and the printed page show it.
struct FigureLine
{
    QString caption;
    QString value;

    bool operator==(const FigureLine &) const = default;
};

// The totals, one line each; a figure no dive has reads "–".
QVector<FigureLine> fnFigureLines(const LogbookFigures &figures);

// The records: what, the dive, and the figure; "–" where no dive holds one.
struct RecordLine
{
    QString caption;
    QString dive;
    QString value;

    bool operator==(const RecordLine &) const = default;
};
QVector<RecordLine> fnRecordLines(const LogbookRecords &records);

// "1 dive", "2 dives".
QString fnDivesText(int dives);

// A date of the logbook as the statistics write it ("14 Aug 2023").
QString fnDateText(double date);

// Which dives a scope counts, in words ("All dives", "Country: Malta",
// "Dates: 1 Jan 2023 to 31 Dec 2023; Depth: 30 to 35 m").
QString fnScopeText(const DiveScope &scope);

// Metres with at most one decimal ("33 m", "18.5 m").
QString fnDepthText(double metres);

} // namespace statistics
