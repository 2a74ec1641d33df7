/*
 * Runs the diver's profile window. ShowDiverProfile records the opening time, builds TfrmDiver and
 * runs it modally. The constructor builds the pages and binds the My Details and sharing fields to
 * the shared qryDiver record. It then opens the qualification list on level courses and fills the
 * read-only experience, current level and password displays. The list is the shared
 * qryDiverQualificationList: it follows the tree view's current row and is reopened after each
 * add, change or delete made through the qualification editor. Save checks the dates, names and
 * e-mail before saving the profile with the opening time; Cancel discards the pending changes.
 */
#include "frmdiver.h"

#include "dialogbuttons.h"
#include "diver/experience.h"
#include "diver/pendingchanges.h"
#include "diver/profile.h"
#include "diver/qualifications.h"
#include "diver/whoyouare.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "foundation/textutil.h"
#include "frmcourse.h"
#include "logbook/picturebutton.h"
#include "platform/dataset.h"
#include "platform/datecompletion.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform/reportederrors.h"
#include "platform_widgets/fieldbinder.h"

#include "platform_widgets/dateedit.h"
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace diver {

namespace {

const QString diverTable = QStringLiteral("tblDiver");

} // namespace

void ShowDiverProfile(foundation::Context &context)
{
    const double openingTime = platform::daytime::now();
    TfrmDiver frmDiver(context, openingTime);
    frmDiver.subClearButtonSelection();
    frmDiver.exec();
}

TfrmDiver::TfrmDiver(foundation::Context &context, double openingTime, QWidget *parent)
    : QDialog(parent), m_context(context), m_diver(*context.frmData->qryDiver),
      m_qualifications(*context.frmData->qryDiverQualificationList), m_openingTime(openingTime)
{
    FormCreate();
    const TDialogButtons buttons = fnDialogButtons(this);
    connect(buttons.cmdOK, &QPushButton::clicked, this, &TfrmDiver::cmdOKClick);
    connect(buttons.cmdHelp, &QPushButton::clicked, this, &TfrmDiver::cmdHelpClick);
    // FormCreate only creates the tab widget; the window's layout is made here so that the button
    // row can go below the pages.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons.row);
    platform::setHelpContext(this, helpTopic);
    resize(560, 470);

    subBindControls();
    // This matches optLevel, which the layout checks at the start, and opens the list before the
    // current level is shown.
    optLevelClick(true);
    subShowCurrentLevel();
    subShowExperience();
    subShowWebPassword();
    pages->setCurrentIndex(0);
}

TfrmDiver::~TfrmDiver() = default;

void TfrmDiver::subBindControls()
{
    // The login address is the one on My Details, as it is being typed.
    connect(txtDiver_Email, &QLineEdit::textChanged, txtLogin_Email, &QLineEdit::setText);
    auto *binder = new platform::FieldBinder(&m_diver, this);
    // Each bound text field takes the width of its column in tblDiver through fnTextWidth.
    const auto width = [](const char *column) {
        return fnTextWidth(diverTable, QLatin1String(column));
    };
    binder->bind(txtDiver_First_Name, QStringLiteral("Diver_First_Name"),
                 width("Diver_First_Name"));
    binder->bind(txtDiver_Last_Name, QStringLiteral("Diver_Last_Name"), width("Diver_Last_Name"));
    binder->bind(txtDiver_DOB, QStringLiteral("Diver_DOB"));
    binder->bind(txtDiver_Height, QStringLiteral("Diver_Height"));
    binder->bind(txtDiver_Foot_Size, QStringLiteral("Diver_Foot_Size"));
    binder->bind(txtDiver_Email, QStringLiteral("Diver_Email"), width("Diver_Email"));
    binder->bind(txtDiver_Special_Needs, QStringLiteral("Diver_Special_Needs"),
                 width("Diver_Special_Needs"));
    binder->bind(txtLogin_Username, QStringLiteral("Login_Username"));
    const std::pair<QLineEdit *, const char *> addresses[] = {
        {txtDiver_WWW, "Diver_WWW"},           {txtDiver_Facebook, "Diver_Facebook"},
        {txtDiver_YouTube, "Diver_YouTube"},   {txtDiver_Twitter, "Diver_Twitter"},
        {txtDiver_LinkedIn, "Diver_LinkedIn"}, {txtDiver_Flickr, "Diver_Flickr"}};
    for (const auto &[edit, column] : addresses)
        binder->bind(edit, QLatin1String(column), width(column));

    const platform::DataSet &countries = *m_context.frmData->qryCountry;
    // The empty first choice takes a choice back.
    cboCountry->addItem(QString(), QVariant());
    // Each country carries its Country_ID as item data; subShowChoices finds the stored id with
    // findData.
    for (int row = 0; row < countries.recordCount(); ++row)
        cboCountry->addItem(countries.valueAt(row, QStringLiteral("Country_Name")).toString(),
                            countries.valueAt(row, QStringLiteral("Country_ID")));
    // The radio buttons are not bound: a click writes "0", "1" or null to Diver_Sex, the same
    // codes the course card reads.
    connect(optMale, &QRadioButton::clicked, this,
            [this] { m_diver.setValue(QStringLiteral("Diver_Sex"), QStringLiteral("0")); });
    connect(optFemale, &QRadioButton::clicked, this,
            [this] { m_diver.setValue(QStringLiteral("Diver_Sex"), QStringLiteral("1")); });
    connect(optSexNotGiven, &QRadioButton::clicked, this,
            [this] { m_diver.setValue(QStringLiteral("Diver_Sex"), QVariant()); });
    // Index 0 is the blank entry and stores null; any other entry stores its text.
    connect(cboDiver_Body_Size, &QComboBox::activated, this, [this](int index) {
        m_diver.setValue(QStringLiteral("Diver_Body_Size"),
                         index > 0 ? QVariant(cboDiver_Body_Size->currentText()) : QVariant());
    });
    connect(cboCountry, &QComboBox::activated, this,
            [this] { m_diver.setValue(QStringLiteral("Country_ID"), cboCountry->currentData()); });
    // The sex, size and country widgets have no binder, so they are synced again whenever the
    // record opens, moves, changes state or changes a value.
    connect(&m_diver, &platform::DataSet::opened, this, &TfrmDiver::subShowChoices);
    connect(&m_diver, &platform::DataSet::currentChanged, this, &TfrmDiver::subShowChoices);
    connect(&m_diver, &platform::DataSet::stateChanged, this, &TfrmDiver::subShowChoices);
    connect(&m_diver, &platform::DataSet::valueChanged, this, &TfrmDiver::subShowChoices);
    subShowChoices();

    connect(optLevel, &QRadioButton::clicked, this, [this] { optLevelClick(true); });
    connect(optSpeciality, &QRadioButton::clicked, this, [this] { optLevelClick(false); });
    connect(cmdAdd, &QAbstractButton::clicked, this, &TfrmDiver::cmdAddClick);
    connect(cmdChange, &QAbstractButton::clicked, this, &TfrmDiver::cmdChangeClick);
    connect(cmdDelete, &QAbstractButton::clicked, this, &TfrmDiver::cmdDeleteClick);
    connect(tvQualifications, &QTreeView::doubleClicked, this, &TfrmDiver::cmdChangeClick);
    connect(tvQualifications->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_qualifications.moveTo(current.row());
            });
}

void TfrmDiver::subShowChoices()
{
    // With the record closed or not positioned, the choice widgets keep whatever they showed
    // before.
    if (!m_diver.isOpen() || m_diver.recNo() < 0)
        return;
    const QString sex = m_diver.value(QStringLiteral("Diver_Sex")).toString();
    optMale->setChecked(sex == QLatin1String("0"));
    optFemale->setChecked(sex == QLatin1String("1"));
    // Not given is checked for null and for any value other than "0" or "1".
    optSexNotGiven->setChecked(!optMale->isChecked() && !optFemale->isChecked());
    // The combo's signals are held while its index is set to follow the record, so the sync does
    // not emit change signals.
    const QSignalBlocker quietSize(cboDiver_Body_Size);
    // A size not in the list gives -1 from findText, which is raised to 0 and shows the blank
    // entry.
    cboDiver_Body_Size->setCurrentIndex(std::max(
        0,
        cboDiver_Body_Size->findText(m_diver.value(QStringLiteral("Diver_Body_Size")).toString())));
    const QSignalBlocker quietCountry(cboCountry);
    const QVariant country = m_diver.value(QStringLiteral("Country_ID"));
    // Both a null country and an id missing from the list show the blank first entry.
    cboCountry->setCurrentIndex(country.isNull() ? 0 : std::max(0, cboCountry->findData(country)));
}

void TfrmDiver::subShowExperience()
{
    const TExperience figures = fnExperience();
    lblTotalDives->setText(QString::number(figures.totalDives));
    // A last-dive day number of 0 or less shows nothing; otherwise it becomes a date in the
    // current locale.
    lblLastDive->setText(
        figures.lastDive > 0
            ? platform::fnDateText(platform::daytime::toDate(figures.lastDive), QLocale())
            : QString());
    lblTotalBottomTime->setText(foundation::fnMinutesText(figures.totalBottomTime, true));
    lblNightDives->setText(QString::number(figures.nightDives));
    lblWreckDives->setText(QString::number(figures.wreckDives));
    lblDeepDives->setText(QString::number(figures.deepDives));
    lblNitroxDives->setText(QString::number(figures.nitroxDives));
}

void TfrmDiver::subShowCurrentLevel()
{
    lblCurrentLevel->setText(fnCurrentLevel());
}

void TfrmDiver::subShowWebPassword()
{
    // With no current diver row, the default TWebPassword is shown and nothing is read from
    // Login_Password.
    const TWebPassword password =
        m_diver.recNo() < 0
            ? TWebPassword{}
            : fnWebPassword(m_diver.value(QStringLiteral("Login_Password")).toString());
    txtLogin_Password->setText(password.clearText);
    // The note appears only when the stored password could not be read back.
    lblPasswordNote->setVisible(password.unreadable);
}

void TfrmDiver::subClearButtonSelection()
{
    for (logbook::TPictureButton *button : {cmdAdd, cmdChange, cmdDelete})
        button->setSelected(false);
}

void TfrmDiver::cmdOKClick()
{
    // If any date on the window cannot be read, Save stops here.
    if (!platform::fnDatesReadable(this))
        return;
    // A problem with the name or e-mail brings up My Details and puts the focus in the field at
    // fault. Any field other than the first or last name is taken to be the e-mail.
    if (const std::optional<TWhoProblem> problem = fnCheckWhoYouAre(
            {txtDiver_First_Name->text(), txtDiver_Last_Name->text(), txtDiver_Email->text()})) {
        m_context.dialogs->message(problem->message);
        pages->setCurrentIndex(0);
        (problem->field == TWhoField::FirstName  ? txtDiver_First_Name
         : problem->field == TWhoField::LastName ? txtDiver_Last_Name
                                                 : txtDiver_Email)
            ->setFocus();
        return;
    }
    // The profile is saved with the time the window opened, and the window closes only when no
    // error was reported.
    if (platform::fnReportingErrors(*m_context.dialogs,
                                    [this] { subSaveDiverProfile(m_diver, m_openingTime); }))
        accept();
}

void TfrmDiver::cmdHelpClick()
{
    if (m_context.help)
        m_context.help->showTopic(helpTopic);
}

void TfrmDiver::reject()
{
    subDiscardChanges(m_diver);
    QDialog::reject();
}

void TfrmDiver::optLevelClick(bool levelCourses)
{
    // An error while reopening is reported here; the row selection below then goes by whatever the
    // list holds.
    platform::fnReportingErrors(*m_context.dialogs, [this, levelCourses] {
        m_qualifications.close();
        // The parameter is 1 for level courses and 0 for speciality courses.
        m_qualifications.setParam(QStringLiteral("Qualification_Level"), levelCourses ? 1 : 0);
        m_qualifications.open();
    });
    // The first row is selected so that Change and the tree view start on the same qualification.
    if (!m_qualifications.isEmpty())
        tvQualifications->setCurrentIndex(tvQualifications->model()->index(0, 0));
}

int TfrmDiver::currentQualificationId() const
{
    // 0 means no qualification: cmdChangeClick then passes 0, which the editor treats as a new
    // qualification.
    if (!m_qualifications.isOpen() || m_qualifications.recNo() < 0)
        return 0;
    return m_qualifications.value(QStringLiteral("Qualification_ID")).toInt();
}

void TfrmDiver::subReopenQualifications(int id)
{
    m_qualifications.open();
    // A qualification that is no longer there, such as one just deleted, leaves the list on its
    // first row; an empty list leaves no row.
    if (!m_qualifications.locate(QStringLiteral("Qualification_ID"), id) &&
        !m_qualifications.isEmpty())
        m_qualifications.first();
    if (m_qualifications.recNo() >= 0)
        tvQualifications->setCurrentIndex(
            tvQualifications->model()->index(m_qualifications.recNo(), 0));
    // Adding, changing or deleting a qualification can change the current level, so it is read
    // again.
    subShowCurrentLevel();
}

void TfrmDiver::subEditQualification(int id)
{
    // The list is reopened only when the editor reports a save.
    if (EditQualification(optLevel->isChecked(), id))
        platform::fnReportingErrors(*m_context.dialogs,
                                    [this, id] { subReopenQualifications(id); });
}

void TfrmDiver::cmdAddClick()
{
    subEditQualification(0);
}

void TfrmDiver::cmdChangeClick()
{
    subEditQualification(currentQualificationId());
}

void TfrmDiver::cmdDeleteClick()
{
    // Nothing happens on an empty list or when the diver answers no.
    if (m_qualifications.isEmpty() ||
        !m_context.dialogs->question(QStringLiteral("Do you want to delete this qualification?")))
        return;
    // The id is taken before the delete, while the row still exists.
    const int id = currentQualificationId();
    // The delete and the reopen share one error report, so a failed delete skips the reopen.
    platform::fnReportingErrors(*m_context.dialogs, [this, id] {
        subDeleteQualification(id, m_openingTime);
        subReopenQualifications(id);
    });
}

} // namespace diver
