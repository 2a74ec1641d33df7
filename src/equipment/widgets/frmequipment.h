#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace foundation {
struct Context;
}
namespace platform {
class DataSet;
class DataSetModel;
class TCardView;
class TDateEdit;
} // namespace platform

namespace equipment {

// "Diving Equipment": the modal dialog that edits one item, bound to qryEquipment, with its
// service history as cards from which services are added, changed and deleted.
class TfrmEquipment : public QDialog
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 8;

    explicit TfrmEquipment(foundation::Context &context, QWidget *parent = nullptr);
    ~TfrmEquipment() override;

    // Puts the item with this Equipment_Seq, or a new one for 0, into qryEquipment and its
    // services into qryServiceList; returns the item's Equipment_Seq.
    int subOpenEquipment(int equipmentSeq);

    void cmdSaveClick();
    // Cancel, Esc and the title bar all drop the changes not yet posted.
    void reject() override;
    void cmdCancelClick();
    void cmdAddClick();
    void cmdEditClick();
    void cmdDeleteClick();
    void cmdHelpClick();

    bool fnCheckEquipmentName();
    void subPostEquipment();

    QLineEdit *txtEquipment_Name = nullptr;
    QComboBox *cboEquipment_Type = nullptr;
    QLineEdit *txtEquipment_Make_Model = nullptr;
    QLineEdit *txtEquipment_Size = nullptr;
    QLineEdit *txtEquipment_Serial_Number = nullptr;
    platform::TDateEdit *cboEquipment_Purchase_Date = nullptr;
    QLineEdit *txtEquipment_Purchased_From = nullptr;
    platform::TDateEdit *txtEquipment_Warranty_Expiry = nullptr;
    platform::TDateEdit *txtEquipment_Next_Service = nullptr;
    QComboBox *cboRemind = nullptr;
    QPlainTextEdit *txtEquipment_Notes = nullptr;
    platform::TCardView *cvCompany = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void FormCreate();
    QWidget *buildFields();
    QWidget *buildServiceHistory();
    QWidget *buildButtons();
    void bindControls();
    int currentEquipmentSeq() const;
    int currentServiceSeq() const;
    void subSelectCurrentCard();

    foundation::Context &m_context;
    platform::DataSet &m_item;
    platform::DataSet &m_services;
    platform::DataSetModel *m_serviceModel = nullptr;
    bool m_followingCard = false;
};

} // namespace equipment
