/*
 * Test helpers for the dive-log part of synchronisation. DiveLogSteps overrides only the two
 * dive-log hooks of TSyncSteps, and LogRun wires it into a TSynchroniseRun with a recorded view
 * and scripted prompts. The free functions change dives as a user would: locally through SQL on
 * tblLog with the table stamp moved, centrally through admin SQL on TestCentral, each dive found
 * by the tag stored in Log_Observations. localDives and centralDives print the shared columns in
 * one pipe-separated format so that tests can compare them as strings, and localTags and
 * centralTags list the dives not marked deleted. diverId, and so every central helper, needs the
 * local tblDiver row.
 */
#pragma once

#include "syncfixture.h"
#include "testcentral.h"

#include "engine/changetracking.h"
#include "sync/centraltime.h"
#include "sync/divelogstep.h"

#include <QStringList>

// A logbook whose dives carry a tag in Log_Observations, the dive-log step run alone, and
// the dives of both sides side by side.
namespace divelogtest {

using namespace synchronise;
using namespace synctest;

// Only the dive-log steps, so that the reference downloads do not take part.
class DiveLogSteps : public TSyncSteps
{
public:
    // Holds the view by reference; LogRun declares view before steps, so the view outlives the
    // steps.
    explicit DiveLogSteps(TSyncView &view) : m_view(view) {}
    // Forwards to the library's dive-log step with the stored view; these two hooks are the only
    // ones overridden here.
    void diveLogs(TRemoteProcedures &procedures, int diverId, double runTime) override
    {
        subDiveLogs(procedures, m_view, diverId, runTime);
    }
    void specialDiveLogs(TRemoteProcedures &procedures, TSyncMode mode, int diverId,
                         double runTime) override
    {
        subSpecialDiveLogs(procedures, m_view, mode, diverId, runTime);
    }

private:
    TSyncView &m_view;
};

// Member order matters: view, prompts and steps are built before run, whose constructor takes
// references to all three.
struct LogRun
{
    explicit LogRun(TestDatabase &db) : steps(view), run(db.context, view, prompts, steps) {}
    // Mode defaults to Normal; the outcome comes straight from the run.
    TRunOutcome go(const QString &connection, TSyncMode mode = TSyncMode::Normal)
    {
        return run.run(mode, connection);
    }
    RecordedView view;
    ScriptedPrompts prompts;
    DiveLogSteps steps;
    TSynchroniseRun run;
};

// A dive typed in the logbook: new, stamped now, the registry stamp moved.
inline void addLocalDive(const QString &tag, double date, double timeIn,
                         const QString &country = QString(), const QString &region = QString(),
                         const QString &location = QString())
{
    // The same now becomes the row's Change_DateTime and the tblLog stamp, so the two are equal.
    const double now = platform::daytime::now();
    // Status 1 marks the row as new; Diver_ID is read from tblDiver, and the other columns are
    // fixed, with Log_Night 1.
    foundation::fnLocalRows(
        QStringLiteral("INSERT INTO tblLog (Diver_Seq, Diver_ID, Log_Date, Log_Dive_Time_In, "
                       "Log_Bottom_Time, Log_Depth, Log_Buddy, Log_Country, Log_Region, "
                       "Log_Location, Log_Observations, Log_Night, Log_Sync_Status, "
                       "Change_DateTime, Log_Hangman) VALUES (1, (SELECT Diver_ID FROM tblDiver), "
                       ":date, :timeIn, 40, 18.5, 'Sam', :country, :region, :location, :tag, 1, "
                       "1, :now, x'0102')"),
        {{QStringLiteral("date"), date},
         {QStringLiteral("timeIn"), timeIn},
         {QStringLiteral("country"), country},
         {QStringLiteral("region"), region},
         {QStringLiteral("location"), location},
         {QStringLiteral("tag"), tag},
         {QStringLiteral("now"), now}});
    engine::subStampTable(QStringLiteral("tblLog"), now);
}

// The diver edits a dive (status 2 unless new) or deletes it (status 3, or gone when new).
inline void editLocalDive(const QString &tag, const QString &buddy)
{
    const double now = platform::daytime::now();
    // Status 0 becomes 2, while 1 and 3 stay, so a dive never sent is still sent as new; every row
    // carrying the tag is changed.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblLog SET Log_Buddy = :buddy, Change_DateTime "
                                           "= :now, Log_Sync_Status = CASE Log_Sync_Status WHEN "
                                           "0 THEN 2 ELSE Log_Sync_Status END "
                                           "WHERE Log_Observations = :tag"),
                            {{QStringLiteral("buddy"), buddy},
                             {QStringLiteral("now"), now},
                             {QStringLiteral("tag"), tag}});
    engine::subStampTable(QStringLiteral("tblLog"), now);
}

inline void deleteLocalDive(const QString &tag)
{
    const double now = platform::daytime::now();
    // A dive never sent (status 1) is removed outright; any row still carrying the tag, whatever
    // its status, is then marked 3 with a new change time.
    foundation::fnLocalRows(QStringLiteral("DELETE FROM tblLog WHERE Log_Observations = :tag AND "
                                           "Log_Sync_Status = 1"),
                            {{QStringLiteral("tag"), tag}});
    foundation::fnLocalRows(QStringLiteral("UPDATE tblLog SET Log_Sync_Status = 3, "
                                           "Change_DateTime = :now WHERE Log_Observations = :tag"),
                            {{QStringLiteral("tag"), tag}, {QStringLiteral("now"), now}});
    engine::subStampTable(QStringLiteral("tblLog"), now);
}

inline int diverId()
{
    // Read through local(); the central helpers use it to address the same diver on the server.
    return local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
}

// A dive the diver added on the web site, as the central side stores it.
inline int addCentralDive(TestCentral &server, const QString &tag, double date,
                          const QString &timeIn, const QString &country = QString(),
                          const QString &region = QString(), const QString &location = QString())
{
    // Inserted with status 0, Log_Night false and the server's localtimestamp. The date goes
    // through fnCentralTime, while timeIn is cast from the text as given. Returns the new Log_ID
    // from RETURNING.
    return server
        .adminValue(
            QStringLiteral(
                "INSERT INTO tblLog (Diver_ID, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, "
                "Log_Depth, Log_Buddy, Log_Country, Log_Region, Log_Location, Log_Observations, "
                "Log_Night, Log_Sync_Status, Change_DateTime) VALUES (:diver, CAST(:date AS "
                "timestamp), CAST(:timeIn AS timestamp), 35, 12.25, 'Web', :country, :region, "
                ":location, :tag, false, 0, localtimestamp) RETURNING Log_ID"),
            {{QStringLiteral("diver"), diverId()},
             {QStringLiteral("date"), fnCentralTime(date)},
             {QStringLiteral("timeIn"), timeIn},
             {QStringLiteral("country"), country},
             {QStringLiteral("region"), region},
             {QStringLiteral("location"), location},
             {QStringLiteral("tag"), tag}})
        .toInt();
}

// A change (status 2) or deletion (status 3) made on the web site at `stamp` (local time).
inline void changeCentralDive(TestCentral &server, const QString &tag, int status,
                              const QString &buddy, double stamp)
{
    // With integer division, a change (2) is stored as 0 and a deletion (3) as 3. Log_Revision
    // takes the next seqLogRevision value, Log_Edited_UTC is the stamp in UTC ISO form with
    // milliseconds, and Log_Written_By is cleared.
    server.adminExec(QStringLiteral("UPDATE tblLog SET Log_Sync_Status = :status / 3 * 3, Log_Buddy = "
                                    ":buddy, Change_DateTime = CAST(:stamp AS timestamp), "
                                    "Log_Revision = nextval('seqLogRevision'), Log_Edited_UTC = "
                                    "CAST(:utc AS timestamptz), Log_Written_By = NULL WHERE "
                                    "Log_Observations = :tag"),
                     {{QStringLiteral("status"), status},
                      {QStringLiteral("buddy"), buddy},
                      {QStringLiteral("stamp"), fnCentralTime(stamp)},
                      {QStringLiteral("utc"),
                       platform::daytime::toDateTime(stamp).toUTC().toString(Qt::ISODateWithMs)},
                      {QStringLiteral("tag"), tag}});
}

// The diver's central dive-log stamp an hour back, as if the last run were an hour ago:
// a local change made since then is more than a second later.
inline void letTimePass(TestCentral &server)
{
    // Only the diver's tblLog stamp moves; stamps of other tables and other divers stay as they
    // are.
    server.adminExec(QStringLiteral("UPDATE tblChange SET Change_DateTime = Change_DateTime - "
                                    "interval '1 hour' WHERE Change_Table_Name = 'tblLog' AND "
                                    "Diver_ID = :diver"),
                     {{QStringLiteral("diver"), diverId()}});
}

// One line per dive in Log_ID order, of the columns both sides keep alike.
inline QString localDives()
{
    QSqlQuery query = foundation::fnLocalRows(QStringLiteral(
        "SELECT Log_ID, Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_Depth, "
        "Log_Buddy, Log_Country, Log_Region, Log_Location, Log_Observations, Log_Night, "
        "Log_Sync_Status FROM tblLog ORDER BY Log_ID, Log_Seq"));
    QStringList lines;
    while (query.next()) {
        QStringList fields;
        // Thirteen columns, as selected. Indices 2 and 3 (date, time in) go through fnCentralTime
        // to match fnCentralTimeSql centrally, and index 5 (depth) gets two decimals to match
        // to_char 'FM9999990.00', so 18.5 prints as 18.50.
        for (int i = 0; i < 13; ++i) {
            const QVariant value = query.value(i);
            if (i == 2 || i == 3)
                fields.append(fnCentralTime(value.toDouble()).toString());
            else if (i == 5)
                fields.append(value.isNull() ? QString()
                                             : QString::number(value.toDouble(), 'f', 2));
            else
                fields.append(value.toString());
        }
        // The same separators as centralDives, '|' between fields and a newline between dives.
        lines.append(fields.join(QLatin1Char('|')));
    }
    return lines.join(QLatin1Char('\n'));
}

inline QString centralDives(TestCentral &server)
{
    // Same columns in the same order, night as 0 or 1. Unlike localDives, deleted rows (status 3)
    // are left out, and no rows give an empty string through the outer coalesce.
    return server
        .adminValue(
            QStringLiteral(
                "SELECT coalesce(string_agg(concat_ws('|', Log_ID, coalesce(Log_Dive_Number::text, "
                "''), coalesce(%1, ''), coalesce(%2, ''), coalesce(Log_Bottom_Time::text, ''), "
                "coalesce(to_char(Log_Depth, 'FM9999990.00'), ''), coalesce(Log_Buddy, ''), "
                "coalesce(Log_Country, ''), coalesce(Log_Region, ''), coalesce(Log_Location, ''), "
                "coalesce(Log_Observations, ''), Log_Night::int, Log_Sync_Status), E'\\n' ORDER "
                "BY Log_ID), '') FROM tblLog WHERE Diver_ID = :diver AND Log_Sync_Status <> 3")
                .arg(fnCentralTimeSql(QStringLiteral("Log_Date")),
                     fnCentralTimeSql(QStringLiteral("Log_Dive_Time_In"))),
            {{QStringLiteral("diver"), diverId()}})
        .toString();
}

// The tags of the dives on each side, sorted, one per dive (a doubled dive shows twice).
inline QStringList localTags()
{
    // Deleted rows (status 3) are left out; sorting makes the list comparable with centralTags.
    QStringList tags;
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Observations FROM tblLog WHERE Log_Sync_Status <> 3"));
    while (query.next())
        tags.append(query.value(0).toString());
    tags.sort();
    return tags;
}

inline QStringList centralTags(TestCentral &server)
{
    const QString joined =
        server
            .adminValue(QStringLiteral("SELECT string_agg(Log_Observations, ',' ORDER BY "
                                       "Log_Observations) FROM tblLog WHERE Diver_ID = :diver AND "
                                       "Log_Sync_Status <> 3"),
                        {{QStringLiteral("diver"), diverId()}})
            .toString();
    // string_agg over no rows is NULL, read as an empty string; splitting that would give one
    // empty tag, hence the empty list.
    return joined.isEmpty() ? QStringList() : joined.split(QLatin1Char(','));
}

} // namespace divelogtest
