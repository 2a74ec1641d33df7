#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeView;

namespace foundation {
struct Context;
}
namespace logbook {
class TPictureButton;
}
namespace platform {
class TDateEdit;
class DataSet;
} // namespace platform

namespace diver {

// Shows the diver's profile ("About Me") until the diver saves or cancels.
void ShowDiverProfile(foundation::Context &context);

// "About Me": the diver's details, qualifications, experience, web login and the
// addresses published with shared places, bound to qryDiver. Everything it stores
// carries the time the window opened.
class TfrmDiver : public QDialog
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 5;

    TfrmDiver(foundation::Context &context, double openingTime, QWidget *parent = nullptr);
    ~TfrmDiver() override;

    void cmdOKClick();
    void cmdHelpClick();
    // Cancel, Esc and the title bar drop what the diver typed.
    void reject() override;

    void optLevelClick(bool levelCourses);
    void cmdAddClick();
    void cmdChangeClick();
    void cmdDeleteClick();

    // The picture buttons back to their plain look.
    void subClearButtonSelection();

    QTabWidget *pages = nullptr;
    QLineEdit *txtDiver_First_Name = nullptr;
    QLineEdit *txtDiver_Last_Name = nullptr;
    platform::TDateEdit *txtDiver_DOB = nullptr;
    QRadioButton *optMale = nullptr;
    QRadioButton *optFemale = nullptr;
    QRadioButton *optSexNotGiven = nullptr;
    QSpinBox *txtDiver_Height = nullptr;
    QComboBox *cboDiver_Body_Size = nullptr;
    QSpinBox *txtDiver_Foot_Size = nullptr;
    QComboBox *cboCountry = nullptr;
    QLineEdit *txtDiver_Email = nullptr;
    QPlainTextEdit *txtDiver_Special_Needs = nullptr;

    logbook::TPictureButton *cmdAdd = nullptr;
    logbook::TPictureButton *cmdChange = nullptr;
    logbook::TPictureButton *cmdDelete = nullptr;
    QRadioButton *optLevel = nullptr;
    QRadioButton *optSpeciality = nullptr;
    QTreeView *tvQualifications = nullptr;

    QLabel *lblTotalDives = nullptr;
    QLabel *lblLastDive = nullptr;
    QLabel *lblTotalBottomTime = nullptr;
    QLabel *lblCurrentLevel = nullptr;
    QLabel *lblNightDives = nullptr;
    QLabel *lblWreckDives = nullptr;
    QLabel *lblDeepDives = nullptr;
    QLabel *lblNitroxDives = nullptr;

    QLineEdit *txtLogin_Username = nullptr;
    QLineEdit *txtLogin_Email = nullptr;
    QLineEdit *txtLogin_Password = nullptr;
    QPushButton *cmdShowPassword = nullptr;
    QLabel *lblPasswordNote = nullptr;

    QLineEdit *txtDiver_WWW = nullptr;
    QLineEdit *txtDiver_Facebook = nullptr;
    QLineEdit *txtDiver_YouTube = nullptr;
    QLineEdit *txtDiver_Twitter = nullptr;
    QLineEdit *txtDiver_LinkedIn = nullptr;
    QLineEdit *txtDiver_Flickr = nullptr;

private:
    void FormCreate();
    QWidget *subBuildDetailsPage();
    QWidget *subBuildQualificationsPage();
    QWidget *subBuildExperiencePage();
    QWidget *subBuildWebLoginPage();
    QWidget *subBuildSharingPage();
    void subBindControls();
    // Shows the choices that are not plain editors: sex, body size and country.
    void subShowChoices();
    void subShowExperience();
    void subShowCurrentLevel();
    void subShowWebPassword();
    // Re-opens the qualification list on the qualification it showed, or on `id`.
    void subReopenQualifications(int id);
    int currentQualificationId() const;
    void subEditQualification(int id);

    foundation::Context &m_context;
    platform::DataSet &m_diver;
    platform::DataSet &m_qualifications;
    const double m_openingTime;
};

} // namespace diver
