/*
 * Works out the diver's experience figures and current level from the local database. Every tblLog
 * figure leaves out rows whose Log_Sync_Status is 3.
 */
#include "experience.h"

#include "foundation/queries.h"

#include <QtGlobal>

namespace diver {

namespace {

// The condition is pasted into the SQL as it is, inside parentheses, so an OR in it cannot bypass
// the status filter.
int liveDivesWhere(const QString &condition)
{
    return foundation::fnLocalInteger(
        QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status <> 3 AND (%1)")
            .arg(condition));
}

} // namespace

TExperience fnExperience()
{
    TExperience figures;
    // Without a first number the logbook starts at 1.
    const int firstNumber =
        qMax(1, foundation::fnLocalInteger(QStringLiteral(
                    "SELECT Diver_First_Dive_Number FROM tblDiver ORDER BY Diver_Seq LIMIT 1")));
    // "1 = 1" counts every live dive. For example, 40 live dives with a first number of 101 give
    // 40 + 101 - 1 = 140.
    figures.totalDives = liveDivesWhere(QStringLiteral("1 = 1")) + firstNumber - 1;
    QSqlQuery dives = foundation::fnLocalRows(
        QStringLiteral("SELECT MAX(Log_Date), MAX(Log_Bottom_Time_TD) FROM tblLog "
                       "WHERE Log_Sync_Status <> 3"));
    // The aggregate gives one row even on an empty logbook; its NULLs convert to 0.
    if (dives.next()) {
        figures.lastDive = dives.value(0).toDouble();
        figures.totalBottomTime = dives.value(1).toInt();
    }
    figures.nightDives = liveDivesWhere(QStringLiteral("Log_Night <> 0"));
    figures.wreckDives = liveDivesWhere(QStringLiteral("Log_Wreck <> 0"));
    figures.deepDives = liveDivesWhere(QStringLiteral("Log_Depth > 18"));
    figures.nitroxDives = liveDivesWhere(QStringLiteral("Mix_ID > 1"));
    return figures;
}

QString fnCurrentLevel()
{
    // The course with the highest Qualification_Order wins, and between equal orders the newest
    // certificate wins.
    QSqlQuery level = foundation::fnLocalRows(QStringLiteral(
        "SELECT Organisation_Code, Qualification_Name FROM tblDiverQualification "
        "INNER JOIN tblQualification "
        "ON tblQualification.Qualification_ID = tblDiverQualification.Qualification_ID "
        "INNER JOIN tblOrganisation "
        "ON tblOrganisation.Organisation_ID = tblQualification.Organisation_ID "
        "WHERE tblQualification.Qualification_Level <> 0 "
        "ORDER BY Qualification_Order DESC, DiverQualification_Certificate_Date DESC LIMIT 1"));
    // No level course held gives a single space.
    if (!level.next())
        return QStringLiteral(" ");
    return level.value(0).toString() + QLatin1Char(' ') + level.value(1).toString();
}

} // namespace diver
