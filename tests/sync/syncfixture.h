#pragma once

#include "common/testdatabase.h"

#include "foundation/queries.h"
#include "platform/daytime.h"
#include "platform/secrets.h"
#include "sync/synchroniserun.h"
#include "sync/transfersteps.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

// Doubles and helpers shared by the synchronisation tests: what the window would show,
// scripted answers, recorded steps and a named diver's logbook.
namespace synctest {

using namespace synchronise;

// What the window would show, kept for checking.
class RecordedView : public TSyncView
{
public:
    void addLine(const QString &text) override { lines.append(text); }
    void appendText(const QString &text) override { lines.last() += text; }
    void setOverall(int position, int maximum) override
    {
        overall = position;
        overallMaximum = maximum;
    }
    void setDetail(int, int) override {}

    QStringList lines;
    int overall = -1;
    int overallMaximum = -1;
};

class ScriptedPrompts : public TSyncPrompts
{
public:
    bool askWebLogin(TWebLogin &given) override
    {
        ++asked;
        if (!answer)
            return false;
        given = login;
        return true;
    }
    // Names an unnamed diver as the page would, unless told not to.
    bool askWhoYouAre() override
    {
        ++askedWho;
        if (!whoAnswer)
            return false;
        foundation::fnLocalRows(
            QStringLiteral("UPDATE tblDiver SET Diver_First_Name = 'Alex', Diver_Last_Name = "
                           "'Marlin'"));
        return true;
    }
    bool answer = false;
    TWebLogin login;
    int asked = 0;
    bool whoAnswer = true;
    int askedWho = 0;
};

// Records which transfer steps the frame called.
class RecordedSteps : public TSyncSteps
{
public:
    void tableDownload(TRemoteProcedures &, int method, const QString &table) override
    {
        called.append(QStringLiteral("%1:%2").arg(method).arg(table));
    }
    void operatorRegions(TRemoteProcedures &) override { called.append(QStringLiteral("3")); }
    void ratings(TRemoteProcedures &) override { called.append(QStringLiteral("7")); }
    void locationRegions(TRemoteProcedures &) override { called.append(QStringLiteral("8")); }
    void diveLogs(TRemoteProcedures &, int, double) override { called.append(QStringLiteral("6")); }
    QStringList called;
};

// A logbook of a named diver, as after the profile window, at the given place.
inline void nameDiver(TestDatabase &db, const foundation::DatabaseSettings &settings,
                      const QString &email = QStringLiteral("alex@example.org"))
{
    db.open(settings);
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblDiver SET Country_ID = 66, Diver_First_Name = 'Alex', "
                       "Diver_Last_Name = 'Marlin', Diver_Email = :email"),
        {{QStringLiteral("email"), email}});
}

// The same in the logbook at the usual place.
inline void nameDiver(TestDatabase &db, const QString &email = QStringLiteral("alex@example.org"))
{
    nameDiver(db, db.defaultSettings(), email);
}

struct Run
{
    explicit Run(TestDatabase &db) : run(db.context, view, prompts, steps) {}
    TRunOutcome go(const QString &connection, TSyncMode mode = TSyncMode::Normal)
    {
        return run.run(mode, connection);
    }
    RecordedView view;
    ScriptedPrompts prompts;
    RecordedSteps steps;
    TSynchroniseRun run;
};

// A normal run with the program's own transfer steps, shown on a view of the given kind.
template <typename View = RecordedView> struct TransferRun
{
    explicit TransferRun(TestDatabase &db) : run(db.context, view, prompts, steps) {}
    TRunOutcome go(const QString &connection) { return run.run(TSyncMode::Normal, connection); }
    View view;
    ScriptedPrompts prompts;
    TTransferSteps steps{view};
    TSynchroniseRun run;
};

inline QVariant local(const QString &sql)
{
    QSqlQuery query = foundation::fnLocalRows(sql);
    return query.next() ? query.value(0) : QVariant();
}

// The web password the first run kept, unsealed.
inline QString storedWebPassword()
{
    return platform::unprotectSecret(
               local(QStringLiteral("SELECT Login_Password FROM tblDiver")).toString())
        .value_or(QString());
}

// Makes the logbook another computer's of the same diver: no central identity yet.
inline void forgetIdentity()
{
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblDiver SET Diver_ID = 0, Login_ID = NULL, Login_Username = NULL, "
                       "Login_Password = NULL, Diver_Sync_Key = NULL"));
}

inline double localStamp(const QString &table)
{
    QSqlQuery query =
        foundation::fnLocalRows(QStringLiteral("SELECT Change_DateTime FROM tblSynchronise WHERE "
                                               "Synchronise_Table_Name = :t"),
                                {{QStringLiteral("t"), table}});
    return query.next() ? query.value(0).toDouble() : 0.0;
}

inline double day(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return platform::daytime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s, ms)));
}

} // namespace synctest
