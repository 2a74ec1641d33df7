#pragma once

#include "metres.h"
#include "plannersource.h"

#include <QString>

namespace engine {

struct GroupLookup
{
    QString group; // empty when not found
    bool notFound = false;
};

struct MinutesLookup
{
    int minutes = 0;
    bool notFound = false;
};

// The whole metres the pressure-group and residual-nitrogen lookups use: raised to
// 10 m, then rounded up. The no-decompression lookup rounds up without raising.
qint64 fnPlannerTableDepth(Metres depth);
qint64 fnPlannerLimitDepth(Metres depth);

// The pressure group after `bottomTime` minutes at `depth`.
GroupLookup fnPlannerGroup(int bottomTime, Metres depth,
                           const PlannerSource &source = PlannerQueries());
// Residual nitrogen time of a repetitive dive; 0 without a lookup for an empty group.
MinutesLookup fnPlannerRNT(const QString &group, Metres depth,
                           const PlannerSource &source = PlannerQueries());
// No-decompression limit: from the first-dive table for an empty group, else what
// remains for a repetitive dive.
MinutesLookup fnPlannerNDL(const QString &group, Metres depth,
                           const PlannerSource &source = PlannerQueries());
// The group after a surface interval (days); empty once the diver counts as clear.
// A group the surface-interval table does not hold is not found, never clear.
GroupLookup fnPlannerGroupAfterSI(const QString &group, double surfaceInterval,
                                  const PlannerSource &source = PlannerQueries());

// Whether a surface interval (days) after a dive outside the tables is long enough
// for the tables to count the diver as clear.
bool fnPlannerClearsOutsideDive(double surfaceInterval,
                                const PlannerSource &source = PlannerQueries());

// Why a dive has no sound planner figures.
enum class PlannerProblem {
    none,
    outsideTables,    // the dive itself lies outside the tables
    afterOutsideDive, // an earlier dive outside the tables has not cleared yet
    unknownGroup      // the group it starts from is not in the tables
};

// The reason in the program's words; empty for none.
QString fnPlannerProblemText(PlannerProblem problem);

// Whether the dive before this one lay outside the tables.
enum class PreviousDive { withinTables, outsideTables };

// The planner figures of one dive of a chain.
struct PlannerStep
{
    QString previousGroup;        // cleared when the surface interval cleared it
    double surfaceInterval = 0.0; // days; 0 when the dive starts a chain
    QString groupIn;
    int rnt = 0;
    int tbt = 0;
    QString groupOut;
    int ndl = 0;
    bool error = false; // set whenever problem is not none
    PlannerProblem problem = PlannerProblem::none;
};

// `previousEnd` is the previous dive's date + time-in + bottom time, in days. After a
// dive outside the tables, a dive before the interval clears gets no figures.
PlannerStep subPlannerStep(const QString &previousGroup, int bottomTime, double previousEnd,
                           double date, double timeIn, Metres depth,
                           const PlannerSource &source = PlannerQueries(),
                           PreviousDive previous = PreviousDive::withinTables);

} // namespace engine
