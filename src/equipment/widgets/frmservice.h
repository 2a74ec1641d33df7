#pragma once

#include "equipment/equipmentrecords.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace foundation {
struct Context;
}
namespace platform {
class DataSet;
class TDateEdit;
} // namespace platform

namespace equipment {

// "Equipment Service": the modal dialog that edits one service, bound to qryService, and
// the next-service date of the item open in the equipment editor (qryEquipment): Save
// keeps both together, Cancel puts both back.
class TfrmService : public QDialog
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 9;

    explicit TfrmService(foundation::Context &context, QWidget *parent = nullptr);
    ~TfrmService() override;

    // Puts the service with this Service_Seq, or a new one for 0, of the item into qryService.
    void subOpenService(int equipmentSeq, int serviceSeq);

    void cmdSaveClick();
    // Cancel, Esc and the title bar all drop the changes of the service.
    void reject() override;
    void cmdCancelClick();
    void cmdHelpClick();

    bool fnCheckServiceDate();
    void subPostService();

    QLabel *lblEquipment_Name = nullptr;
    platform::TDateEdit *txtService_Date = nullptr;
    QLineEdit *txtService_Company = nullptr;
    QPlainTextEdit *txtService_Notes = nullptr;
    QLabel *lblEquipment_Next_Service = nullptr;
    platform::TDateEdit *txtEquipment_Next_Service = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void FormCreate();
    void bindControls();

    foundation::Context &m_context;
    platform::DataSet &m_service;
    platform::DataSet &m_item;
    NextServiceMark m_nextService;
};

} // namespace equipment
