/*
 * Runs the modal "Equipment Service" dialog that edits one service of the current item.
 * EditService builds the dialog on the stack for Context::current(), loads it through
 * subOpenService and returns true only when Save accepts it. The dialog works on two shared
 * queries from frmData: qryService for the date, company and notes, and qryEquipment for the
 * item's next service date, each bound by its own FieldBinder. Before any editing, subOpenService
 * keeps fnMarkNextService's result in m_nextService. Save hands that result to subSaveService,
 * while every kind of cancel rolls back the service and hands it to subRestoreNextService.
 */
#include "frmservice.h"

#include "dialogbuttons.h"
#include "editequipment.h"
#include "equipment/equipmentrecords.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/datecolumnsdelegate.h"
#include "platform_widgets/dateedit.h"
#include "platform_widgets/fieldbinder.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace equipment {

namespace {

// Passed to fnTextWidth for the width of each text binding.
const QString serviceTable = QStringLiteral("tblService");

} // namespace

bool EditService(int equipmentSeq, int serviceSeq)
{
    TfrmService frmService(foundation::Context::current());
    frmService.subOpenService(equipmentSeq, serviceSeq);
    // Only an accepted dialog counts. The queries live in frmData, so the posted data remains
    // after the dialog is destroyed.
    return frmService.exec() == QDialog::Accepted;
}

TfrmService::TfrmService(foundation::Context &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(*context.frmData->qryService),
      m_item(*context.frmData->qryEquipment)
{
    FormCreate();
}

TfrmService::~TfrmService() = default;

void TfrmService::FormCreate()
{
    setObjectName(QStringLiteral("frmService"));
    setWindowTitle(QStringLiteral("Equipment Service"));
    platform::setHelpContext(this, helpTopic);
    auto *window = new QVBoxLayout(this);
    window->setSizeConstraint(QLayout::SetFixedSize);
    window->setContentsMargins(0, 10, 0, 8);

    lblEquipment_Name = new QLabel(this);
    lblEquipment_Name->setObjectName(QStringLiteral("lblEquipment_Name"));
    QFont heading = lblEquipment_Name->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    lblEquipment_Name->setFont(heading);
    lblEquipment_Name->setContentsMargins(10, 0, 10, 4);
    window->addWidget(lblEquipment_Name);

    auto *fields = new QWidget(this);
    fields->setFixedWidth(420);
    auto *form = new QFormLayout(fields);
    form->setContentsMargins(10, 0, 10, 4);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    txtService_Date = new platform::TDateEdit;
    txtService_Date->setObjectName(QStringLiteral("txtService_Date"));
    txtService_Date->setMaximumWidth(140);
    txtService_Company = new QLineEdit;
    txtService_Company->setObjectName(QStringLiteral("txtService_Company"));
    txtService_Notes = new QPlainTextEdit;
    txtService_Notes->setObjectName(QStringLiteral("txtService_Notes"));
    // The scroll bar is always shown on the notes field.
    txtService_Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtService_Notes->setTabChangesFocus(true);
    txtService_Notes->setFixedHeight(120);
    form->addRow(QStringLiteral("Service date:"), txtService_Date);
    form->addRow(QStringLiteral("Service Company:"), txtService_Company);
    form->addRow(QStringLiteral("Service Details:"), txtService_Notes);

    auto *due = new QHBoxLayout;
    due->setSpacing(0);
    // A read-only line showing the due date as it was when opened, while the editor below changes
    // it.
    due->addWidget(new QLabel(QStringLiteral("Service for this equipment is due on: ")));
    lblEquipment_Next_Service = new QLabel;
    lblEquipment_Next_Service->setObjectName(QStringLiteral("lblEquipment_Next_Service"));
    QFont bold = lblEquipment_Next_Service->font();
    bold.setBold(true);
    lblEquipment_Next_Service->setFont(bold);
    due->addWidget(lblEquipment_Next_Service);
    due->addStretch(1);
    form->addRow(due);
    txtEquipment_Next_Service = new platform::TDateEdit;
    txtEquipment_Next_Service->setObjectName(QStringLiteral("txtEquipment_Next_Service"));
    txtEquipment_Next_Service->setMaximumWidth(140);
    form->addRow(QStringLiteral("Next service date:"), txtEquipment_Next_Service);
    window->addWidget(fields);

    const TDialogButtons buttons = fnDialogButtons(this);
    cmdHelp = buttons.help;
    cmdSave = buttons.save;
    cmdCancel = buttons.cancel;
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmService::cmdHelpClick);
    connect(cmdSave, &QPushButton::clicked, this, &TfrmService::cmdSaveClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmService::cmdCancelClick);
    window->addWidget(buttons.bar);
    bindControls();
}

void TfrmService::bindControls()
{
    // There are two binders: the service fields follow qryService, and the next service date
    // follows the current row of qryEquipment.
    auto *service = new platform::FieldBinder(&m_service, this);
    service->bind(txtService_Date, QStringLiteral("Service_Date"));
    service->bind(txtService_Company, QStringLiteral("Service_Company"),
                  fnTextWidth(serviceTable, QStringLiteral("Service_Company")));
    service->bind(txtService_Notes, QStringLiteral("Service_Notes"),
                  fnTextWidth(serviceTable, QStringLiteral("Service_Notes")));
    auto *item = new platform::FieldBinder(&m_item, this);
    item->bind(txtEquipment_Next_Service, QStringLiteral("Equipment_Next_Service"));
}

void TfrmService::subOpenService(int equipmentSeq, int serviceSeq)
{
    // The records are loaded first, because fnMarkNextService reads m_item's current row. The
    // heading labels are set only once, so they keep the opening values even after the next
    // service date is edited, and they stay blank when no item is current.
    equipment::subOpenService(*m_context.frmData, equipmentSeq, serviceSeq);
    m_nextService = fnMarkNextService(m_item);
    const bool onItem = m_item.isOpen() && m_item.recNo() >= 0;
    lblEquipment_Name->setText(onItem ? m_item.value(QStringLiteral("Equipment_Name")).toString()
                                      : QString());
    lblEquipment_Next_Service->setText(
        onItem ? platform::fnShortDateText(m_item.value(QStringLiteral("Equipment_Next_Service")))
               : QString());
}

bool TfrmService::fnCheckServiceDate()
{
    // A null, zero or negative Service_Date converts to a value of 0 or less, shows the message
    // and returns focus to the date field.
    if (m_service.value(QStringLiteral("Service_Date")).toDouble() > 0)
        return true;
    m_context.dialogs->message(QStringLiteral("Please enter service date."));
    txtService_Date->setFocus();
    return false;
}

void TfrmService::subPostService()
{
    subSaveService(m_service, m_item, m_nextService);
}

void TfrmService::cmdSaveClick()
{
    // Stops first if fnDatesReadable reports false, then on a missing date. accept comes only
    // after posting, so EditService returns true only for a saved service.
    if (!platform::fnDatesReadable(this))
        return;
    if (!fnCheckServiceDate())
        return;
    subPostService();
    accept();
}

void TfrmService::cmdCancelClick()
{
    reject();
}

void TfrmService::reject()
{
    // Cancel, Esc and the title bar all end here: the service edits are dropped and the next
    // service date is restored from m_nextService before the dialog closes.
    m_service.cancel();
    subRestoreNextService(m_item, m_nextService);
    QDialog::reject();
}

void TfrmService::cmdHelpClick()
{
    // Without a help service this does nothing.
    if (m_context.help)
        m_context.help->showTopic(helpTopic);
}

} // namespace equipment
