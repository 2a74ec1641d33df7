#include "frmwhoareyou.h"

#include "diver/pendingchanges.h"
#include "diver/profile.h"
#include "diver/whoyouare.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"
#include "platform/reportederrors.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace diver {

namespace {

const QString diverTable = QStringLiteral("tblDiver");

} // namespace

bool AskWhoYouAre(foundation::Context &context)
{
    TfrmWhoAreYou frmWhoAreYou(context, QApplication::activeWindow());
    return frmWhoAreYou.exec() == QDialog::Accepted;
}

TfrmWhoAreYou::TfrmWhoAreYou(foundation::Context &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmWhoAreYou"));
    setWindowTitle(QStringLiteral("Who are you?"));

    auto *welcome = new QLabel(QStringLiteral("<b>Welcome to Thalassix.</b>"));
    auto *explanation = new QLabel(QStringLiteral(
        "Your name goes on your logbook pages, and the internet logbook registers you by it "
        "when you first synchronise. Your e-mail address receives the welcome message with "
        "your web login; you may leave it empty. You can change all of this later in About "
        "Me, and you need no Internet connection now."));
    explanation->setWordWrap(true);

    const platform::DataSet &diver = *context.frmData->qryDiver;
    txtDiver_First_Name = newField("txtDiver_First_Name", "Diver_First_Name");
    txtDiver_Last_Name = newField("txtDiver_Last_Name", "Diver_Last_Name");
    txtDiver_Email = newField("txtDiver_Email", "Diver_Email");
    if (!diver.isEmpty()) {
        txtDiver_First_Name->setText(diver.value(QStringLiteral("Diver_First_Name")).toString());
        txtDiver_Last_Name->setText(diver.value(QStringLiteral("Diver_Last_Name")).toString());
        txtDiver_Email->setText(diver.value(QStringLiteral("Diver_Email")).toString());
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("First Name:"), txtDiver_First_Name);
    form->addRow(QStringLiteral("Last Name:"), txtDiver_Last_Name);
    form->addRow(QStringLiteral("Email:"), txtDiver_Email);

    lblProblem = new QLabel;
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setStyleSheet(QStringLiteral("color: #a00000;"));
    lblProblem->setWordWrap(true);
    lblProblem->hide();

    cmdLater = new QPushButton(QStringLiteral("Later"));
    cmdLater->setObjectName(QStringLiteral("cmdLater"));
    cmdLater->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("Continue"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdLater, &QPushButton::clicked, this, &TfrmWhoAreYou::reject);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmWhoAreYou::cmdOKClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdLater);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(welcome);
    layout->addWidget(explanation);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addWidget(lblProblem);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(440);
}

QLineEdit *TfrmWhoAreYou::newField(const char *name, const char *column)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(fnTextWidth(diverTable, QLatin1String(column)));
    return edit;
}

void TfrmWhoAreYou::cmdOKClick()
{
    const TWhoYouAre answer{txtDiver_First_Name->text(), txtDiver_Last_Name->text(),
                            txtDiver_Email->text()};
    if (const std::optional<TWhoProblem> problem = fnCheckWhoYouAre(answer)) {
        lblProblem->setText(problem->message);
        lblProblem->show();
        QLineEdit *field = problem->field == TWhoField::FirstName  ? txtDiver_First_Name
                           : problem->field == TWhoField::LastName ? txtDiver_Last_Name
                                                                   : txtDiver_Email;
        field->setFocus();
        return;
    }
    lblProblem->hide();
    platform::DataSet &diver = *m_context.frmData->qryDiver;
    if (platform::fnReportingErrors(
            *m_context.dialogs, [&] { subSaveWhoYouAre(diver, answer, platform::daytime::now()); }))
        accept();
}

void TfrmWhoAreYou::reject()
{
    subDiscardChanges(*m_context.frmData->qryDiver);
    QDialog::reject();
}

} // namespace diver
