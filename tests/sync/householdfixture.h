#pragma once

#include "syncfixture.h"
#include "testcentral.h"

#include "diver/profile.h"
#include "diver/qualifications.h"
#include "foundation/queries.h"
#include "sync/centraltime.h"

#include <QDir>

// One diver's household: two installations, A (say the laptop) and B (the desktop), whose
// logbooks live side by side in one data folder and are opened in turn, and the internet
// logbook between them. A made the diver; B claimed it with the web login.
namespace householdtest {

using namespace synchronise;
using namespace synctest;

enum class Installation { A, B };

class Household
{
public:
    // A with a full profile, synchronised; B with only what finds the diver, open and not
    // synchronised yet: its first run claims the diver with A's web login.
    explicit Household(TestCentral &server) : m_server(server)
    {
        use(Installation::A);
        foundation::fnLocalRows(QStringLiteral(
            "UPDATE tblDiver SET Country_ID = 66, Diver_First_Name = 'Alex', "
            "Diver_Last_Name = 'Marlin', Diver_Email = 'alex@example.org', Diver_Height = 182, "
            "Diver_Body_Size = 'L', Diver_Special_Needs = 'Asthma as a child', "
            "Diver_DOB = 31140, Diver_Previous_BT = 600"));
        m_ready = sync(Installation::A) == TRunOutcome::Completed;
        m_login = {local(QStringLiteral("SELECT Login_Username FROM tblDiver")).toString(),
                   storedWebPassword()};
        use(Installation::B);
        foundation::fnLocalRows(
            QStringLiteral("UPDATE tblDiver SET Country_ID = 66, Diver_First_Name = 'Alex', "
                           "Diver_Last_Name = 'Marlin', Diver_Email = 'alex@example.org'"));
    }

    bool ready() const { return m_ready; }

    // Opens the installation's logbook, made from the seed the first time.
    void use(Installation which)
    {
        foundation::DatabaseSettings settings = db.defaultSettings();
        settings.databasePath =
            db.folder() + (which == Installation::A ? QStringLiteral("/a") : QStringLiteral("/b")) +
            QStringLiteral("/Thalassix.dat");
        QDir().mkpath(QFileInfo(settings.databasePath).absolutePath());
        db.open(settings);
    }

    // A normal run of the installation on the given connection (the server's by default).
    TRunOutcome sync(Installation which, const QString &connection = QString())
    {
        use(which);
        Run run(db);
        run.prompts.answer = true;
        run.prompts.login = m_login;
        const TRunOutcome outcome =
            run.go(connection.isEmpty() ? m_server.sharedString() : connection);
        notSent = run.view.notSent();
        return outcome;
    }

    // What the installation's last run did not send.
    QStringList notSent;
    TestDatabase db;

private:
    TestCentral &m_server;
    TWebLogin m_login;
    bool m_ready = false;
};

// The diver edits the profile in the open logbook, in a window opened at `openedAt` by this
// computer's clock.
inline void editProfile(TestDatabase &db, const QVariantMap &values, double openedAt)
{
    platform::DataSet &diver = *db.data->qryDiver;
    foundation::subReopenQuery(diver);
    diver.edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        diver.setValue(it.key(), it.value());
    diver::subSaveDiverProfile(diver, openedAt);
}

// The diver adds a qualification (by its Qualification_ID) or changes its number, saved at
// `savedAt` by this computer's clock.
inline void saveQualification(TestDatabase &db, int qualification, const QString &number,
                              double savedAt)
{
    platform::DataSet &set = *db.data->qryDiverQualification;
    foundation::subReopenQuery(set);
    if (set.locate(QStringLiteral("Qualification_ID"), qualification)) {
        set.edit();
    } else {
        set.append();
        set.setValue(QStringLiteral("Qualification_ID"), qualification);
        set.setValue(QStringLiteral("DiverQualification_Certificate_Date"), day(2020, 5, 17));
    }
    set.setValue(QStringLiteral("DiverQualification_Number"), number);
    diver::subSaveQualification(set, savedAt);
}

// "Given|Family|height|foot|needs|date of birth" of the open logbook's profile.
inline QString localProfile()
{
    return local(QStringLiteral("SELECT Diver_First_Name || '|' || Diver_Last_Name || '|' || "
                                "ifnull(Diver_Height, '') || '|' || ifnull(Diver_Foot_Size, '') "
                                "|| '|' || ifnull(Diver_Special_Needs, '') || '|' || "
                                "ifnull(date(Diver_DOB + 2415018.5), '') FROM tblDiver"))
        .toString();
}

inline QString centralProfile(TestCentral &server)
{
    return server
        .adminValue(QStringLiteral(
            "SELECT Diver_First_Name || '|' || Diver_Last_Name || '|' || "
            "coalesce(Diver_Height::text, "
            "'') || '|' || coalesce(Diver_Foot_Size::text, '') || '|' || "
            "coalesce(Diver_Special_Needs, '') || '|' || coalesce(Diver_DOB::date::text, '') "
            "FROM tblDiver"))
        .toString();
}

// "id:number:identity" of each qualification held, by Qualification_ID.
inline QString localQualifications()
{
    return local(QStringLiteral("SELECT ifnull(group_concat(Qualification_ID || ':' || "
                                "ifnull(DiverQualification_Number, '') || ':' || "
                                "DiverQualification_GUID, ','), '') FROM (SELECT * FROM "
                                "tblDiverQualification ORDER BY Qualification_ID)"))
        .toString();
}

inline QString centralQualifications(TestCentral &server)
{
    return server
        .adminValue(QStringLiteral(
            "SELECT coalesce(string_agg(Qualification_ID || ':' || "
            "coalesce(DiverQualification_Number, '') || ':' || DiverQualification_GUID, ',' "
            "ORDER BY Qualification_ID), '') FROM tblDiverQualification "
            "WHERE NOT DiverQualification_Deleted"))
        .toString();
}

// The qualifications held, by Qualification_ID and number only.
inline QString heldNumbers(const QString &qualifications)
{
    QStringList held;
    for (const QString &one : qualifications.split(QLatin1Char(','), Qt::SkipEmptyParts))
        held.append(one.section(QLatin1Char(':'), 0, 1));
    return held.join(QLatin1Char(','));
}

} // namespace householdtest
