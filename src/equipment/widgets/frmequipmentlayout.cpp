// The controls of the equipment editor and where they stand.

#include "frmequipment.h"

#include "dialogbuttons.h"
#include "equipment/equipmentrecords.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "locations/widgets/spiralimagecontrol.h"
#include "platform/dataset.h"
#include "platform/datasetmodel.h"
#include "platform/helptopics.h"
#include "platform_widgets/cardview.h"
#include "platform_widgets/datecolumnsdelegate.h"
#include "platform_widgets/dateedit.h"
#include "platform_widgets/fieldbinder.h"
#include "platform_widgets/toolicons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace equipment {

namespace {

// Passed with each column name to fnTextWidth, whose result becomes the third argument of each
// text binding.
const QString equipmentTable = QStringLiteral("tblEquipment");
// The card model exposes these service columns by position: 0 is the date, 1 the company and 2 the
// notes. The card layout and caption below refer to these indices, so reordering the list changes
// what each card shows.
const QStringList cardColumns{QStringLiteral("Service_Date"), QStringLiteral("Service_Company"),
                              QStringLiteral("Service_Notes")};
// All widths are in pixels. Together with the 24-pixel strip, the dialog is 330 + 24 + 470 = 824
// wide, and the fixed-size layout keeps it at that width.
constexpr int fieldsWidth = 330;
constexpr int historyWidth = 470;
constexpr int cardWidth = 220;

// The edit is created without a parent; the form layout reparents it to the fields panel when its
// row is added.
QLineEdit *textEditor(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

// The 140-pixel cap stops the form's grow policy from stretching date editors to the full field
// width.
platform::TDateEdit *dateEditor(const QString &name)
{
    auto *edit = new platform::TDateEdit;
    edit->setObjectName(name);
    edit->setMaximumWidth(140);
    return edit;
}

} // namespace

// Order matters: buildFields must create cboEquipment_Type before items are added to it, and
// bindControls runs last because it binds controls the builders create.
void TfrmEquipment::FormCreate()
{
    setObjectName(QStringLiteral("frmEquipment"));
    setWindowTitle(QStringLiteral("Diving Equipment"));
    platform::setHelpContext(this, helpTopic);
    auto *window = new QVBoxLayout(this);
    // The dialog takes its layout's size hint and cannot be resized.
    window->setSizeConstraint(QLayout::SetFixedSize);
    window->setContentsMargins(0, 0, 0, 8);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->addWidget(buildFields());
    // A fixed 24-pixel strip between the two panels, filled by subCreateSpiral once it is in the
    // layout.
    auto *pnSpiral = new QWidget(this);
    pnSpiral->setObjectName(QStringLiteral("pnSpiral"));
    pnSpiral->setFixedWidth(24);
    columns->addWidget(pnSpiral);
    columns->addWidget(buildServiceHistory());
    window->addLayout(columns);
    window->addWidget(buildButtons());
    locations::subCreateSpiral(pnSpiral, locations::fnSpiralPicture());
    cboEquipment_Type->addItems(fnEquipmentTypes());
    // Adding items to an empty combo box selects the first one, so the selection is cleared again
    // until the binding supplies the item's own type.
    cboEquipment_Type->setCurrentIndex(-1);
    bindControls();
}

QWidget *TfrmEquipment::buildFields()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(fieldsWidth);
    auto *form = new QFormLayout(panel);
    form->setContentsMargins(10, 10, 8, 4);
    form->setVerticalSpacing(5);
    // Line edits fill the 330-pixel panel, while the date editors stop at their 140-pixel maximum.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    txtEquipment_Name = textEditor(QStringLiteral("txtEquipment_Name"));
    cboEquipment_Type = new QComboBox;
    cboEquipment_Type->setObjectName(QStringLiteral("cboEquipment_Type"));
    cboEquipment_Type->setEditable(true);
    // The user may type a type outside fnEquipmentTypes, but the typed text is not added to the
    // list.
    cboEquipment_Type->setInsertPolicy(QComboBox::NoInsert);
    txtEquipment_Make_Model = textEditor(QStringLiteral("txtEquipment_Make_Model"));
    txtEquipment_Size = textEditor(QStringLiteral("txtEquipment_Size"));
    txtEquipment_Serial_Number = textEditor(QStringLiteral("txtEquipment_Serial_Number"));
    cboEquipment_Purchase_Date = dateEditor(QStringLiteral("cboEquipment_Purchase_Date"));
    txtEquipment_Purchased_From = textEditor(QStringLiteral("txtEquipment_Purchased_From"));
    txtEquipment_Warranty_Expiry = dateEditor(QStringLiteral("txtEquipment_Warranty_Expiry"));
    txtEquipment_Next_Service = dateEditor(QStringLiteral("txtEquipment_Next_Service"));
    cboRemind = new QComboBox;
    cboRemind->setObjectName(QStringLiteral("cboRemind"));
    txtEquipment_Notes = new QPlainTextEdit;
    txtEquipment_Notes->setObjectName(QStringLiteral("txtEquipment_Notes"));
    // Tab moves focus on to the next control instead of inserting a tab character into the notes.
    txtEquipment_Notes->setTabChangesFocus(true);
    txtEquipment_Notes->setFixedHeight(110);

    form->addRow(QStringLiteral("Equipment:"), txtEquipment_Name);
    form->addRow(QStringLiteral("Type:"), cboEquipment_Type);
    form->addRow(QStringLiteral("Make / Model"), txtEquipment_Make_Model);
    form->addRow(QStringLiteral("Size:"), txtEquipment_Size);
    form->addRow(QStringLiteral("Serial Number:"), txtEquipment_Serial_Number);
    form->addRow(QStringLiteral("Purchased Date:"), cboEquipment_Purchase_Date);
    form->addRow(QStringLiteral("Purchased From:"), txtEquipment_Purchased_From);
    form->addRow(QStringLiteral("Warranty Expiry:"), txtEquipment_Warranty_Expiry);
    form->addRow(QStringLiteral("Next Service:"), txtEquipment_Next_Service);
    form->addRow(QStringLiteral("Remind me:"), cboRemind);
    form->addRow(QStringLiteral("Notes:"), txtEquipment_Notes);
    return panel;
}

// Builds the caption, the service toolbar and the card view over m_services. The card selection
// and the data set's current record are then kept in step in both directions, guarded by
// m_followingCard.
QWidget *TfrmEquipment::buildServiceHistory()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(historyWidth);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 8, 10, 4);
    layout->setSpacing(4);
    auto *caption = new QLabel(QStringLiteral("Service History"), panel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    auto *tools = new QToolBar(panel);
    tools->setObjectName(QStringLiteral("tbService"));
    tools->setIconSize(QSize(20, 20));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Adds a toolbar action with an icon and caption and connects its triggered signal to the
    // given handler; the checked argument of triggered is dropped.
    const auto button = [this, tools](const QString &name, const QString &icon,
                                      const QString &caption, void (TfrmEquipment::*handler)()) {
        QAction *action = tools->addAction(platform::fnToolIcon(icon), caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
    };
    button(QStringLiteral("cmdAdd"), QStringLiteral("add"), QStringLiteral("Add service"),
           &TfrmEquipment::cmdAddClick);
    button(QStringLiteral("cmdEdit"), QStringLiteral("edit"),
           QStringLiteral("Change service details"), &TfrmEquipment::cmdEditClick);
    button(QStringLiteral("cmdDelete"), QStringLiteral("delete"), QStringLiteral("Delete service"),
           &TfrmEquipment::cmdDeleteClick);
    layout->addWidget(tools);

    // The model is parented to the dialog and reads m_services through the three cardColumns.
    m_serviceModel = new platform::DataSetModel(&m_services, cardColumns, this);
    cvCompany = new platform::TCardView(panel);
    cvCompany->setObjectName(QStringLiteral("cvCompany"));
    cvCompany->setModel(m_serviceModel);
    cvCompany->setCardWidth(cardWidth);
    // The card layout refers to model columns: column 0 as the caption, column 1 under "Company:"
    // and column 2 without a label.
    cvCompany->setCardLayout(0, {{QStringLiteral("Company:"), 1}, {QString(), 2}});
    // The caption value, the service date, is shown through fnShortDateText.
    cvCompany->setCaptionText([](const QVariant &days) { return platform::fnShortDateText(days); });
    // Double-clicking a card does the same as the Edit tool.
    connect(cvCompany, &platform::TCardView::cardDoubleClicked, this, &TfrmEquipment::cmdEditClick);
    connect(cvCompany->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // The handler skips invalid indexes, the row that is already current (as when the
                // selection was set from the data set), and any change made while the flag is set.
                // The flag stays raised during moveTo so a nested selection change returns at
                // once.
                if (m_followingCard || !current.isValid() || current.row() == m_services.recNo())
                    return;
                m_followingCard = true;
                m_services.moveTo(current.row());
                m_followingCard = false;
            });
    // The sync also runs in the opposite direction: a data set move and a model reset both
    // reselect the card. A reset clears the view's selection and current index, so the selection
    // must be applied again.
    connect(&m_services, &platform::DataSet::currentChanged, this,
            &TfrmEquipment::subSelectCurrentCard);
    connect(m_serviceModel, &QAbstractItemModel::modelReset, this,
            &TfrmEquipment::subSelectCurrentCard);
    layout->addWidget(cvCompany, 1);
    return panel;
}

QWidget *TfrmEquipment::buildButtons()
{
    // fnDialogButtons supplies the three buttons and their bar. They are kept in the public
    // members, and the bar is returned for FormCreate to place at the bottom.
    const TDialogButtons buttons = fnDialogButtons(this);
    cmdHelp = buttons.help;
    cmdSave = buttons.save;
    cmdCancel = buttons.cancel;
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmEquipment::cmdHelpClick);
    connect(cmdSave, &QPushButton::clicked, this, &TfrmEquipment::cmdSaveClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmEquipment::cmdCancelClick);
    return buttons.bar;
}

void TfrmEquipment::bindControls()
{
    const foundation::TfrmData &data = *m_context.frmData;
    // Fills cboRemind with one entry per qryRemind row, in query order, showing Remind_Name and
    // keeping Remind_Seq as item data for the Remind_Seq lookup binding below. An empty qryRemind
    // leaves the box empty.
    for (int row = 0; row < data.qryRemind->recordCount(); ++row)
        cboRemind->addItem(data.qryRemind->valueAt(row, QStringLiteral("Remind_Name")).toString(),
                           data.qryRemind->valueAt(row, QStringLiteral("Remind_Seq")));

    // The binder is parented to the dialog and binds every control to the current row of
    // qryEquipment.
    auto *binder = new platform::FieldBinder(&m_item, this);
    // Gives each text column its width from tblEquipment. The date fields and the lookup are bound
    // without one.
    const auto width = [](const char *column) {
        return fnTextWidth(equipmentTable, QLatin1String(column));
    };
    binder->bind(txtEquipment_Name, QStringLiteral("Equipment_Name"), width("Equipment_Name"));
    binder->bind(cboEquipment_Type, QStringLiteral("Equipment_Type"), width("Equipment_Type"));
    binder->bind(txtEquipment_Make_Model, QStringLiteral("Equipment_Make_Model"),
                 width("Equipment_Make_Model"));
    binder->bind(txtEquipment_Size, QStringLiteral("Equipment_Size"), width("Equipment_Size"));
    binder->bind(txtEquipment_Serial_Number, QStringLiteral("Equipment_Serial_Number"),
                 width("Equipment_Serial_Number"));
    binder->bind(cboEquipment_Purchase_Date, QStringLiteral("Equipment_Purchase_Date"));
    binder->bind(txtEquipment_Purchased_From, QStringLiteral("Equipment_Purchased_From"),
                 width("Equipment_Purchased_From"));
    binder->bind(txtEquipment_Warranty_Expiry, QStringLiteral("Equipment_Warranty_Expiry"));
    binder->bind(txtEquipment_Next_Service, QStringLiteral("Equipment_Next_Service"));
    binder->bindLookup(cboRemind, QStringLiteral("Remind_Seq"));
    binder->bind(txtEquipment_Notes, QStringLiteral("Equipment_Notes"), width("Equipment_Notes"));
}

} // namespace equipment
