/*
 * Runs the qualification editor. EditQualification builds a TfrmCourse on the current context. The
 * constructor lays out the form, adds the shared button row, shows the diver on the card and fills
 * the organisation list. It then puts the shared qryDiverQualification row into editing and only
 * after that binds the card's fields to it. An existing qualification shows its organisation and
 * name as fixed labels. A new one takes them from the two lists, and that choice is written to
 * Qualification_ID only on Save. Cancel and the destructor drop whatever is left pending in the
 * shared record.
 */
#include "frmcourse.h"

#include "dialogbuttons.h"
#include "diver/pendingchanges.h"
#include "diver/profile.h"
#include "diver/qualifications.h"
#include "diverfigure.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform/reportederrors.h"
#include "platform_widgets/fieldbinder.h"

#include "platform_widgets/dateedit.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace diver {

namespace {

const QString table = QStringLiteral("tblDiverQualification");

} // namespace

bool EditQualification(bool levelCourses, int qualificationId)
{
    TfrmCourse frmCourse(foundation::Context::current(), levelCourses, qualificationId);
    return frmCourse.exec() == QDialog::Accepted;
}

TfrmCourse::TfrmCourse(foundation::Context &context, bool levelCourses, int qualificationId,
                       QWidget *parent)
    : QDialog(parent), m_context(context), m_record(*context.frmData->qryDiverQualification),
      m_levelCourses(levelCourses), m_qualificationId(qualificationId)
{
    FormCreate();
    const TDialogButtons buttons = fnDialogButtons(this);
    connect(buttons.cmdOK, &QPushButton::clicked, this, &TfrmCourse::cmdOKClick);
    connect(buttons.cmdHelp, &QPushButton::clicked, this, &TfrmCourse::cmdHelpClick);
    // layout() is the QVBoxLayout that FormCreate set on the dialog, so FormCreate must run before
    // this cast; the button row goes below the card.
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons.row);
    platform::setHelpContext(this, helpTopic);

    subShowDiver();
    // The list has to be filled before subPrepareRecord, which looks up the preset organisation in
    // it. The activated signal fires only on the user's choice, not on setCurrentIndex, which is
    // why subPrepareRecord calls cboOrganisationClick itself.
    cboOrganisation->addItems(fnActiveOrganisationCodes());
    connect(cboOrganisation, &QComboBox::activated, this, &TfrmCourse::cboOrganisationClick);
    subPrepareRecord();
    // Binding comes last, once the row to show is current and in editing.
    subBindControls();
}

TfrmCourse::~TfrmCourse()
{
    // A window closed without Save or Cancel leaves nothing pending in the shared record.
    subDiscardChanges(m_record);
}

void TfrmCourse::subBindControls()
{
    auto *binder = new platform::FieldBinder(&m_record, this);
    binder->bind(txtCertificate_Date, QStringLiteral("DiverQualification_Certificate_Date"));
    const std::pair<QLineEdit *, const char *> texts[] = {
        {txtNumber, "DiverQualification_Number"},
        {txtInstructor_Name, "DiverQualification_Instructor_Name"},
        {txtInstructor_Number, "DiverQualification_Instructor_Number"},
        {txtCentre_Name, "DiverQualification_Centre_Name"},
        {txtCentre_Number, "DiverQualification_Centre_Number"}};
    for (const auto &[edit, column] : texts)
        binder->bind(edit, QLatin1String(column), fnTextWidth(table, QLatin1String(column)));
}

void TfrmCourse::subShowDiver()
{
    const platform::DataSet &diverRecord = *m_context.frmData->qryDiver;
    // When the diver set is closed or has no current row, the name stays blank, and the empty sex
    // hides both pictures.
    const bool known = diverRecord.isOpen() && diverRecord.recNo() >= 0;
    const QString sex =
        known ? diverRecord.value(QStringLiteral("Diver_Sex")).toString() : QString();
    lblDiver_Name->setText(known ? diverRecord.value(QStringLiteral("Diver_Name")).toString()
                                 : QString());
    imgMale->setPixmap(fnDiverFigure(false));
    imgFemale->setPixmap(fnDiverFigure(true));
    // Only "0" shows the man and only "1" the woman; any other value, including empty, shows
    // neither.
    imgMale->setVisible(sex == QLatin1String("0"));
    imgFemale->setVisible(sex == QLatin1String("1"));
}

void TfrmCourse::subPrepareRecord()
{
    // Rows deleted from the profile since the start must not linger in the set.
    foundation::subReopenQuery(m_record);
    // An id of 0, or a nonzero id that is no longer in the reopened set, falls through to the
    // new-row branch. That branch resets m_qualificationId to 0, so Save treats the row as new.
    if (m_qualificationId != 0 &&
        m_record.locate(QStringLiteral("Qualification_ID"), m_qualificationId)) {
        m_record.edit();
        const TQualificationName name = fnQualificationName(m_qualificationId);
        cboOrganisation->hide();
        cboQualification->hide();
        lblOrganisation->setText(name.organisationCode);
        lblQualification->setText(name.qualificationName);
        lblLogo->setText(name.organisationCode);
        return;
    }
    m_qualificationId = 0;
    lblOrganisation->hide();
    lblQualification->hide();
    m_record.append();
    // If the preset code is not in the list, findText gives -1 and nothing is selected. The empty
    // current text then makes the organisation id 0.
    cboOrganisation->setCurrentIndex(cboOrganisation->findText(QStringLiteral("PADI")));
    cboOrganisationClick();
}

void TfrmCourse::cboOrganisationClick()
{
    const QString code = cboOrganisation->currentText();
    lblLogo->setText(code);
    m_organisationId = code.isEmpty() ? 0 : fnOrganisationId(code);
    cboQualification->clear();
    cboQualification->addItems(fnOfferedQualifications(m_organisationId, m_levelCourses));
    // The first offered qualification is selected, or none when the list is empty; index -1 later
    // stops Save with "Please select qualification."
    cboQualification->setCurrentIndex(cboQualification->count() > 0 ? 0 : -1);
}

void TfrmCourse::cmdOKClick()
{
    // Typing in progress is finished first, so the date text and date checked below are the ones
    // on screen.
    platform::subFinishDateTyping(this);
    const QString dateProblem = fnCertificateDateProblem(
        txtCertificate_Date->text(), txtCertificate_Date->date(), QDate::currentDate());
    if (!dateProblem.isEmpty()) {
        m_context.dialogs->message(dateProblem);
        txtCertificate_Date->setFocus();
        return;
    }
    // An existing qualification keeps the Qualification_ID it was opened with; only a new one
    // takes it from the chosen organisation and list entry.
    if (m_qualificationId == 0) {
        if (cboQualification->currentIndex() < 0) {
            m_context.dialogs->message(QStringLiteral("Please select qualification."));
            cboQualification->setFocus();
            return;
        }
        m_record.setValue(QStringLiteral("Qualification_ID"),
                          fnQualificationId(m_organisationId, cboQualification->currentText()));
    }
    // The dialog closes as accepted only when the save reports no error; after a reported error it
    // stays open with the row still being edited.
    if (platform::fnReportingErrors(*m_context.dialogs, [this] {
            subSaveQualification(m_record, platform::daytime::now());
        }))
        accept();
}

void TfrmCourse::cmdHelpClick()
{
    // Without a help service in the context, Help does nothing.
    if (m_context.help)
        m_context.help->showTopic(helpTopic);
}

void TfrmCourse::reject()
{
    // Pending changes are dropped before the dialog closes, so the shared record is clean for the
    // next user.
    subDiscardChanges(m_record);
    QDialog::reject();
}

} // namespace diver
