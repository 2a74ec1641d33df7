/*
 * Builds the five pages of the profile window into its tab widget and fills the widget pointers
 * that TfrmDiver binds and updates. The pages are My Details, the qualification list with its
 * picture buttons and course-kind choice, the experience figures, the web login, and the sharing
 * addresses. FormCreate creates only the tab widget; the constructor adds the window's layout and
 * button row afterwards. The qualification tree reads the shared qualification list through a
 * DataSetModel, and its date column is turned from day numbers into locale dates.
 */
#include "frmdiver.h"

#include "logbook/picturebutton.h"
#include "platform/datasetmodel.h"
#include "platform/datecompletion.h"
#include "platform/daytime.h"
#include "platform_widgets/dateedit.h"
#include "platform_widgets/passwordfield.h"
#include "platform_widgets/toolicons.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeView>

// The pages of the profile window.
namespace diver {

namespace {

const QSize pictureButtonSize(36, 36);

// The web login fields are created read-only; the other edits are left editable.
QLineEdit *newLineEdit(const char *name, bool readOnly = false)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel *newFigure(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    // The figures can be selected and copied but not edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Certificate dates are day numbers: the list shows them as dates.
class TDateColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // A missing or non-numeric value converts to 0 and shows blank, as does any day number of
        // 0 or less.
        const double day = value.toDouble();
        return day > 0 ? platform::fnDateText(platform::daytime::toDate(day), locale) : QString();
    }
};

} // namespace

void TfrmDiver::FormCreate()
{
    setObjectName(QStringLiteral("frmDiver"));
    setWindowTitle(QStringLiteral("About Me"));
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(subBuildDetailsPage(), QStringLiteral("My Details"));
    pages->addTab(subBuildQualificationsPage(), QStringLiteral("Qualifications"));
    pages->addTab(subBuildExperiencePage(), QStringLiteral("Experience"));
    pages->addTab(subBuildWebLoginPage(), QStringLiteral("Web Login"));
    pages->addTab(subBuildSharingPage(), QStringLiteral("Sharing and Authoring"));
}

QWidget *TfrmDiver::subBuildDetailsPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    txtDiver_First_Name = newLineEdit("txtDiver_First_Name");
    form->addRow(QStringLiteral("First Name:"), txtDiver_First_Name);
    txtDiver_Last_Name = newLineEdit("txtDiver_Last_Name");
    form->addRow(QStringLiteral("Last Name:"), txtDiver_Last_Name);

    txtDiver_DOB = new platform::TDateEdit;
    txtDiver_DOB->setObjectName(QStringLiteral("txtDiver_DOB"));
    form->addRow(QStringLiteral("Date of Birth:"), txtDiver_DOB);

    optMale = new QRadioButton(QStringLiteral("Male"));
    optMale->setObjectName(QStringLiteral("optMale"));
    optFemale = new QRadioButton(QStringLiteral("Female"));
    optFemale->setObjectName(QStringLiteral("optFemale"));
    optSexNotGiven = new QRadioButton(QStringLiteral("Not given"));
    optSexNotGiven->setObjectName(QStringLiteral("optSexNotGiven"));
    // The group keeps the three sex choices mutually exclusive; the group belongs to the page.
    auto *sexGroup = new QButtonGroup(page);
    auto *sex = new QHBoxLayout;
    for (QRadioButton *choice : {optMale, optFemale, optSexNotGiven}) {
        sexGroup->addButton(choice);
        sex->addWidget(choice);
    }
    sex->addStretch();
    form->addRow(QStringLiteral("Sex:"), sex);

    txtDiver_Height = new QSpinBox;
    txtDiver_Height->setObjectName(QStringLiteral("txtDiver_Height"));
    // Heights run from 0 to 250 cm, and foot sizes below from 0 to 60.
    txtDiver_Height->setRange(0, 250);
    txtDiver_Height->setSuffix(QStringLiteral(" cm"));
    form->addRow(QStringLiteral("Height:"), txtDiver_Height);

    cboDiver_Body_Size = new QComboBox;
    cboDiver_Body_Size->setObjectName(QStringLiteral("cboDiver_Body_Size"));
    // The blank first entry stands for no size; selecting it stores null.
    cboDiver_Body_Size->addItems({QString(), QStringLiteral("Small"), QStringLiteral("Medium"),
                                  QStringLiteral("Large"), QStringLiteral("XL"),
                                  QStringLiteral("XXL"), QStringLiteral("XXXL")});
    form->addRow(QStringLiteral("Body Size:"), cboDiver_Body_Size);

    txtDiver_Foot_Size = new QSpinBox;
    txtDiver_Foot_Size->setObjectName(QStringLiteral("txtDiver_Foot_Size"));
    txtDiver_Foot_Size->setRange(0, 60);
    form->addRow(QStringLiteral("Foot Size:"), txtDiver_Foot_Size);

    cboCountry = new QComboBox;
    cboCountry->setObjectName(QStringLiteral("cboCountry"));
    form->addRow(QStringLiteral("Country:"), cboCountry);

    txtDiver_Email = newLineEdit("txtDiver_Email");
    form->addRow(QStringLiteral("Email:"), txtDiver_Email);

    txtDiver_Special_Needs = new QPlainTextEdit;
    txtDiver_Special_Needs->setObjectName(QStringLiteral("txtDiver_Special_Needs"));
    form->addRow(QStringLiteral("Special Needs:"), txtDiver_Special_Needs);
    return page;
}

QWidget *TfrmDiver::subBuildQualificationsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *tools = new QHBoxLayout;
    // Each call adds its button to the tools row in turn, so the order of the calls below is the
    // order on screen.
    const auto pictureButton = [&](const char *name, const char *icon, const char *hint) {
        auto *button = new logbook::TPictureButton(
            platform::fnToolIcon(QLatin1String(icon)).pixmap(64, 64), pictureButtonSize);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(QLatin1String(hint));
        // The buttons show only a picture, so the hint doubles as their accessible name.
        button->setAccessibleName(QLatin1String(hint));
        tools->addWidget(button);
        return button;
    };
    cmdAdd = pictureButton("cmdAdd", "add", "Add new qualification");
    cmdChange = pictureButton("cmdChange", "edit", "Change qualification details");
    cmdDelete = pictureButton("cmdDelete", "delete", "Delete qualification");
    tools->addSpacing(24);
    optLevel = new QRadioButton(QStringLiteral("Diving Level Courses"));
    optLevel->setObjectName(QStringLiteral("optLevel"));
    // Level courses start checked, matching the constructor's optLevelClick(true); the two course
    // radios have no group and rely on Qt's auto-exclusivity between sibling radio buttons.
    optLevel->setChecked(true);
    optSpeciality = new QRadioButton(QStringLiteral("Speciality Courses"));
    optSpeciality->setObjectName(QStringLiteral("optSpeciality"));
    tools->addWidget(optLevel);
    tools->addWidget(optSpeciality);
    tools->addStretch();
    layout->addLayout(tools);

    tvQualifications = new QTreeView;
    tvQualifications->setObjectName(QStringLiteral("tvQualifications"));
    tvQualifications->setRootIsDecorated(false);
    tvQualifications->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvQualifications->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 0 is the certificate date as a day number, which the delegate below formats; the
    // other two columns show the codes and names as stored.
    auto *model = new platform::DataSetModel(&m_qualifications,
                                             {QStringLiteral("DiverQualification_Certificate_Date"),
                                              QStringLiteral("Organisation_Code"),
                                              QStringLiteral("Qualification_Name")},
                                             tvQualifications);
    model->setHeaders(
        {QStringLiteral("Date"), QStringLiteral("Organisation"), QStringLiteral("Qualification")});
    tvQualifications->setModel(model);
    tvQualifications->setItemDelegateForColumn(0, new TDateColumnDelegate(tvQualifications));
    tvQualifications->header()->setStretchLastSection(true);
    tvQualifications->setColumnWidth(0, 110);
    tvQualifications->setColumnWidth(1, 110);
    layout->addWidget(tvQualifications);
    return page;
}

QWidget *TfrmDiver::subBuildExperiencePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // The captions and label pointers are paired by position with the object names below, so both
    // arrays must keep the same order and length.
    const std::pair<const char *, QLabel **> figures[] = {
        {"Total Dives:", &lblTotalDives},
        {"Last Dive:", &lblLastDive},
        {"Total Bottom Time:", &lblTotalBottomTime},
        {"Current Level:", &lblCurrentLevel},
        {"Night Dives:", &lblNightDives},
        {"Wreck Dive:", &lblWreckDives},
        {"Deep Dive (18+):", &lblDeepDives},
        {"Nitrox Dives:", &lblNitroxDives}};
    const char *names[] = {"lblTotalDives",   "lblLastDive",   "lblTotalBottomTime",
                           "lblCurrentLevel", "lblNightDives", "lblWreckDives",
                           "lblDeepDives",    "lblNitroxDives"};
    int i = 0;
    for (const auto &[caption, label] : figures) {
        *label = newFigure(names[i++]);
        form->addRow(QLatin1String(caption), *label);
    }
    return page;
}

QWidget *TfrmDiver::subBuildWebLoginPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *explanation = new QLabel(QStringLiteral(
        "These details give you access to your logbook on the Thalassix website. Log in there "
        "with your e-mail address or your user name, and this password. The user name and "
        "password are given to you by the internet logbook when you synchronise."));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto *form = new QFormLayout;
    txtLogin_Username = newLineEdit("txtLogin_Username", true);
    txtLogin_Email = newLineEdit("txtLogin_Email", true);
    // The password field returns its editor, a show button and the row that holds them; only the
    // row goes into the form.
    const platform::TPasswordField password = platform::fnNewPasswordField("txtLogin_Password");
    txtLogin_Password = password.edit;
    cmdShowPassword = password.cmdShow;
    form->addRow(QStringLiteral("Username:"), txtLogin_Username);
    form->addRow(QStringLiteral("Email:"), txtLogin_Email);
    form->addRow(QStringLiteral("Password:"), password.row);
    layout->addLayout(form);
    lblPasswordNote =
        new QLabel(QStringLiteral("The saved password cannot be read on this computer: the key "
                                  "that protects it is missing or has changed."));
    lblPasswordNote->setObjectName(QStringLiteral("lblPasswordNote"));
    lblPasswordNote->setWordWrap(true);
    // The note stays hidden until subShowWebPassword finds the stored password unreadable.
    lblPasswordNote->hide();
    layout->addWidget(lblPasswordNote);
    layout->addStretch();
    return page;
}

QWidget *TfrmDiver::subBuildSharingPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(
        QStringLiteral("When I share Dive Sites or Regions I want to publish these details:")));
    auto *form = new QFormLayout;
    // These captions are paired by position with the object names below, and subBindControls binds
    // the same six edits to their columns.
    const std::pair<const char *, QLineEdit **> addresses[] = {
        {"Webpage:", &txtDiver_WWW},       {"Facebook:", &txtDiver_Facebook},
        {"YouTube:", &txtDiver_YouTube},   {"Twitter:", &txtDiver_Twitter},
        {"Linked In", &txtDiver_LinkedIn}, {"Flickr:", &txtDiver_Flickr}};
    const char *names[] = {"txtDiver_WWW",     "txtDiver_Facebook", "txtDiver_YouTube",
                           "txtDiver_Twitter", "txtDiver_LinkedIn", "txtDiver_Flickr"};
    int i = 0;
    for (const auto &[caption, edit] : addresses) {
        *edit = newLineEdit(names[i++]);
        form->addRow(QLatin1String(caption), *edit);
    }
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

} // namespace diver
