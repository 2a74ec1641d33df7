#pragma once

#include <QMainWindow>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QTreeView;

namespace foundation {
struct Context;
}
namespace platform {
class DataSet;
class DataSetModel;
} // namespace platform

namespace equipment {

// "Equipment": the grid of the diver's items beside the details of the current one, with
// the commands that add, edit and delete items.
class TfrmEquipmentList : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 4;
    static constexpr int programHelpTopic = 0;

    explicit TfrmEquipmentList(foundation::Context &context, QWidget *parent = nullptr);
    ~TfrmEquipmentList() override;

    void cmdAddClick();
    void cmdEditClick();
    void cmdDeleteClick();
    void imgPreviousClick();
    void imgNextClick();
    void cmdHelpClick();
    void HelponDivingLocations1Click();
    void LogEntryHelp1Click();
    void cmdExitClick();

    QTreeView *tvEquipmentList = nullptr;
    QLabel *lblEquipment_Name = nullptr;
    QPlainTextEdit *txtEquipment_Notes = nullptr;
    QToolButton *imgPrevious = nullptr;
    QToolButton *imgNext = nullptr;

private:
    void FormCreate();
    void buildActions();
    QWidget *buildGrid();
    QWidget *buildDetails();
    void subShowDetails();
    void subSelectCurrentRow();
    int currentEquipmentSeq() const;

    foundation::Context &m_context;
    platform::DataSet &m_list;
    platform::DataSetModel *m_model = nullptr;
    QList<QLabel *> m_values;
    bool m_followingRow = false;
};

// Shows the equipment list, creating it on first use.
void ShowEquipmentList(foundation::Context &context);

// The equipment list of this run, once it has been created.
TfrmEquipmentList *frmEquipmentList();

} // namespace equipment
