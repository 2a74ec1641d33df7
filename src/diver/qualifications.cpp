/*
 * Provides the queries and writes behind the diver's qualifications. These include organisation
 * and course lists for the pickers, lookups between names and ids, a certificate-date check, and
 * saving or deleting a qualification. Each write runs inside a BatchTransaction together with
 * subStampTable on tblDiverQualification, so the change and the stamp commit together. Lookups
 * bind named parameters from the maps passed to the query helpers.
 */
#include "qualifications.h"

#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "foundation/globalid.h"
#include "foundation/queries.h"
#include "platform/dataset.h"

namespace diver {

namespace {

const QString registryName = QStringLiteral("tblDiverQualification");
const QString globalIdColumn = QStringLiteral("DiverQualification_GUID");

} // namespace

QStringList fnActiveOrganisationCodes()
{
    QStringList codes;
    foundation::subFillList(
        QStringLiteral("SELECT Organisation_Code FROM tblOrganisation "
                       "WHERE Organisation_Active <> 0 ORDER BY Organisation_Code"),
        codes);
    return codes;
}

int fnOrganisationId(const QString &code)
{
    return foundation::fnLocalInteger(
        QStringLiteral(
            "SELECT Organisation_ID FROM tblOrganisation WHERE Organisation_Code = :code"),
        {{QStringLiteral("code"), code}});
}

// The NOT IN subquery drops any course already recorded. The bool maps to Qualification_Level 1 or
// 0, so only courses with exactly those levels are listed.
QStringList fnOfferedQualifications(int organisationId, bool levelCourses)
{
    QStringList names;
    foundation::subFillList(
        QStringLiteral("SELECT Qualification_Name FROM tblQualification "
                       "WHERE Organisation_ID = :organisation AND Qualification_Level = :level "
                       "AND Qualification_ID NOT IN "
                       "(SELECT Qualification_ID FROM tblDiverQualification) "
                       "ORDER BY Qualification_Order"),
        names,
        {{QStringLiteral("organisation"), organisationId},
         {QStringLiteral("level"), levelCourses ? 1 : 0}});
    return names;
}

int fnQualificationId(int organisationId, const QString &name)
{
    return foundation::fnLocalInteger(
        QStringLiteral("SELECT Qualification_ID FROM tblQualification "
                       "WHERE Organisation_ID = :organisation AND Qualification_Name = :name"),
        {{QStringLiteral("organisation"), organisationId}, {QStringLiteral("name"), name}});
}

// The LEFT JOIN keeps a qualification whose organisation row is missing, giving an empty code; an
// unknown id gives both fields empty.
TQualificationName fnQualificationName(int qualificationId)
{
    QSqlQuery row = foundation::fnLocalRows(
        QStringLiteral("SELECT Organisation_Code, Qualification_Name FROM tblQualification "
                       "LEFT JOIN tblOrganisation "
                       "ON tblOrganisation.Organisation_ID = tblQualification.Organisation_ID "
                       "WHERE Qualification_ID = :id"),
        {{QStringLiteral("id"), qualificationId}});
    if (!row.next())
        return {};
    return {row.value(0).toString(), row.value(1).toString()};
}

// Checks run in order: unreadable text, then nothing entered, then a future date. Typed "31/02"
// with an invalid date gets the first message; a date equal to today passes.
QString fnCertificateDateProblem(const QString &typed, const QDate &date, const QDate &today)
{
    if (!date.isValid() && !typed.trimmed().isEmpty())
        return QStringLiteral("Certificate date \"%1\" is not a date. Please enter a real "
                              "certificate date.")
            .arg(typed.trimmed());
    if (!date.isValid())
        return QStringLiteral("Please enter certificate date.");
    if (date > today)
        return QStringLiteral("Certificate date cannot be in the future. Please enter the date "
                              "of the certificate.");
    return {};
}

void subSaveQualification(platform::DataSet &record, double changeTime)
{
    engine::BatchTransaction transaction;
    // The change time is set on every save, new or edited.
    record.setValue(QStringLiteral("Change_DateTime"), changeTime);
    // Made where the qualification is first written, it names it on every installation.
    if (record.value(globalIdColumn).toString().isEmpty())
        record.setValue(globalIdColumn, foundation::fnNewGlobalId());
    // The stamp goes first: a post that fails leaves the record in its editing state.
    engine::subStampTable(registryName, changeTime);
    // The post comes after the stamp, and commit runs only when both have succeeded.
    record.post();
    transaction.commit();
}

void subDeleteQualification(int qualificationId, double changeTime)
{
    engine::BatchTransaction transaction;
    // Runs the DELETE through the row helper and removes every tblDiverQualification row with this
    // Qualification_ID.
    foundation::fnLocalRows(
        QStringLiteral("DELETE FROM tblDiverQualification WHERE Qualification_ID = :id"),
        {{QStringLiteral("id"), qualificationId}});
    // The stamp runs in the same transaction as the delete.
    engine::subStampTable(registryName, changeTime);
    transaction.commit();
}

} // namespace diver
