#include "frmequipment.h"

#include "editequipment.h"
#include "equipment/equipmentrecords.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/cardview.h"
#include "platform_widgets/dateedit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace equipment {

bool EditEquipment(int equipmentSeq)
{
    // No parent: the editor opens in the middle of the screen.
    TfrmEquipment frmEquipment(foundation::Context::current());
    frmEquipment.subOpenEquipment(equipmentSeq);
    return frmEquipment.exec() == QDialog::Accepted;
}

TfrmEquipment::TfrmEquipment(foundation::Context &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_item(*context.frmData->qryEquipment),
      m_services(*context.frmData->qryServiceList)
{
    FormCreate();
}

TfrmEquipment::~TfrmEquipment() = default;

int TfrmEquipment::subOpenEquipment(int equipmentSeq)
{
    const int seq = equipment::subOpenEquipment(*m_context.frmData, equipmentSeq);
    subSelectCurrentCard();
    return seq;
}

int TfrmEquipment::currentEquipmentSeq() const
{
    if (!m_item.isOpen() || m_item.recNo() < 0)
        return 0;
    return m_item.value(QStringLiteral("Equipment_Seq")).toInt();
}

int TfrmEquipment::currentServiceSeq() const
{
    if (!m_services.isOpen() || m_services.recNo() < 0)
        return 0;
    return m_services.value(QStringLiteral("Service_Seq")).toInt();
}

bool TfrmEquipment::fnCheckEquipmentName()
{
    if (!fnEquipmentNameMissing(m_item))
        return true;
    m_context.dialogs->message(QStringLiteral("Please select equipment name."));
    txtEquipment_Name->setFocus();
    return false;
}

void TfrmEquipment::subPostEquipment()
{
    equipment::subPostEquipment(m_item);
}

void TfrmEquipment::cmdSaveClick()
{
    if (!platform::fnDatesReadable(this))
        return;
    if (!fnCheckEquipmentName())
        return;
    subPostEquipment();
    accept();
}

void TfrmEquipment::cmdCancelClick()
{
    reject();
}

void TfrmEquipment::reject()
{
    m_item.cancel();
    QDialog::reject();
}

void TfrmEquipment::cmdAddClick()
{
    if (!platform::fnDatesReadable(this))
        return;
    if (!fnCheckEquipmentName())
        return;
    subPostEquipment();
    if (EditService(currentEquipmentSeq(), 0))
        foundation::subReopenQuery(m_services);
}

void TfrmEquipment::cmdEditClick()
{
    const int equipmentSeq = currentEquipmentSeq();
    const int serviceSeq = currentServiceSeq();
    if (equipmentSeq == 0 || serviceSeq == 0)
        return;
    if (EditService(equipmentSeq, serviceSeq))
        foundation::subReopenQuery(m_services);
}

void TfrmEquipment::cmdDeleteClick()
{
    const int serviceSeq = currentServiceSeq();
    if (currentEquipmentSeq() == 0 || serviceSeq == 0 ||
        !m_context.dialogs->question(QStringLiteral("Do you want to delete this ServiceEntry?")))
        return;
    subDeleteService(serviceSeq);
    foundation::subReopenQuery(m_services);
}

void TfrmEquipment::cmdHelpClick()
{
    if (m_context.help)
        m_context.help->showTopic(helpTopic);
}

void TfrmEquipment::subSelectCurrentCard()
{
    if (m_followingCard)
        return;
    m_followingCard = true;
    cvCompany->setCurrentCard(m_services.isOpen() ? m_services.recNo() : -1);
    m_followingCard = false;
}

} // namespace equipment
