#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace foundation {
struct Context;
}
namespace platform {
class TDateEdit;
class DataSet;
} // namespace platform

namespace diver {

// Enters a new qualification (0) or changes the certificate details of the one with this
// Qualification_ID, offering level courses or speciality courses. True when saved.
bool EditQualification(bool levelCourses, int qualificationId);

// "Diving Qualification": one certification the diver holds, on a card like the one the
// organisation issues, bound to qryDiverQualification.
class TfrmCourse : public QDialog
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 12;

    TfrmCourse(foundation::Context &context, bool levelCourses, int qualificationId,
               QWidget *parent = nullptr);
    ~TfrmCourse() override;

    // The organisation chosen: its code on the card and what it offers in the list.
    void cboOrganisationClick();
    void cmdOKClick();
    void cmdHelpClick();
    // Cancel, Esc and the title bar drop the new or changed qualification.
    void reject() override;

    QComboBox *cboOrganisation = nullptr;
    QLabel *lblOrganisation = nullptr;
    QComboBox *cboQualification = nullptr;
    QLabel *lblQualification = nullptr;
    QFrame *panCard = nullptr;
    QLabel *lblLogo = nullptr;
    QLabel *lblDiver_Name = nullptr;
    QLabel *imgMale = nullptr;
    QLabel *imgFemale = nullptr;
    platform::TDateEdit *txtCertificate_Date = nullptr;
    QLineEdit *txtNumber = nullptr;
    QLineEdit *txtInstructor_Name = nullptr;
    QLineEdit *txtInstructor_Number = nullptr;
    QLineEdit *txtCentre_Name = nullptr;
    QLineEdit *txtCentre_Number = nullptr;

private:
    void FormCreate();
    QFrame *subBuildCard();
    void subBindControls();
    void subShowDiver();
    // Puts a new row or the qualification's row into editing.
    void subPrepareRecord();

    foundation::Context &m_context;
    platform::DataSet &m_record;
    const bool m_levelCourses;
    int m_qualificationId;
    int m_organisationId = 0;
};

} // namespace diver
