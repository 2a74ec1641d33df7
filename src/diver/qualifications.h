#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace platform {
class DataSet;
}

namespace diver {

// The codes of the active training organisations, by code.
QStringList fnActiveOrganisationCodes();

// The Organisation_ID of the organisation with this code; 0 when there is none.
int fnOrganisationId(const QString &code);

// What the diver may add from one organisation: the level or speciality courses not held
// yet, by their order. Courses may be recorded in any order.
QStringList fnOfferedQualifications(int organisationId, bool levelCourses);

// The Qualification_ID of the organisation's qualification with this name; 0 when none.
int fnQualificationId(int organisationId, const QString &name);

// The organisation code and qualification name of a qualification.
struct TQualificationName
{
    QString organisationCode;
    QString qualificationName;
};
TQualificationName fnQualificationName(int qualificationId);

// Why the certificate date in the editor cannot be saved, in the program's words; empty
// when it can. `typed` is the editor's text, `date` the date it makes (invalid for none).
QString fnCertificateDateProblem(const QString &typed, const QDate &date, const QDate &today);

// Stores the qualification being edited or added in `record` with the change time, and a
// new global identity when it has none, and moves the registry stamp of
// tblDiverQualification with it, all or nothing. A failed save leaves the record as the
// diver typed it.
void subSaveQualification(platform::DataSet &record, double changeTime);

// Deletes the diver's qualification and moves the registry stamp, both or neither.
void subDeleteQualification(int qualificationId, double changeTime);

} // namespace diver
