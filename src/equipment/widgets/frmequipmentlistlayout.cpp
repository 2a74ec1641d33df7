// The controls of the equipment list and where they stand.

#include "frmequipmentlist.h"

#include "locations/widgets/spiralimagecontrol.h"
#include "platform/dataset.h"
#include "platform/datasetmodel.h"
#include "platform_widgets/datecolumnsdelegate.h"
#include "platform_widgets/toolicons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace equipment {

namespace {

const QStringList gridColumns{
    QStringLiteral("Equipment_Name"),           QStringLiteral("Equipment_Type"),
    QStringLiteral("Equipment_Size"),           QStringLiteral("Equipment_Next_Service"),
    QStringLiteral("Equipment_Serial_Number"),  QStringLiteral("Equipment_Purchase_Date"),
    QStringLiteral("Equipment_Purchased_From"), QStringLiteral("Equipment_Warranty_Expiry")};
const QStringList gridHeaders{QStringLiteral("Equipment"),      QStringLiteral("Type"),
                              QStringLiteral("Size"),           QStringLiteral("Next Service"),
                              QStringLiteral("Serial Number"),  QStringLiteral("Purchase Date"),
                              QStringLiteral("Purchased From"), QStringLiteral("Warranty End")};
// Seven widths for eight columns: Warranty End gets none and is the stretching last section.
const QList<int> gridWidths{120, 96, 46, 86, 96, 96, 120};
// Positions in gridColumns of Next Service, Purchase Date and Warranty End. They are shared by the
// grid delegate and by isDateColumn for the details panel.
const QSet<int> dateColumns{3, 5, 7};
// Column 1, Type, is given to the delegate's second set.
constexpr int typeColumn = 1;
constexpr int detailsWidth = 250;

// Each entry becomes one row of the details form, in array order, pairing the shown label with the
// data set column it displays.
struct Detail
{
    const char *label;
    const char *column;
};
const Detail details[] = {{"Type:", "Equipment_Type"},
                          {"Size:", "Equipment_Size"},
                          {"Serial Number:", "Equipment_Serial_Number"},
                          {"Purchased Date:", "Equipment_Purchase_Date"},
                          {"Purchased From:", "Equipment_Purchased_From"},
                          {"Warranty Expiry:", "Equipment_Warranty_Expiry"},
                          {"Next Service:", "Equipment_Next_Service"}};

bool isDateColumn(const QString &column)
{
    // The check works through the column's grid position; indexOf gives -1 for a name not in the
    // grid, which is never a date column. Equipment_Purchase_Date maps to 5, which gives true, and
    // Equipment_Type maps to 1, which gives false.
    return dateColumns.contains(int(gridColumns.indexOf(column)));
}

} // namespace

void TfrmEquipmentList::buildActions()
{
    QToolBar *tools = addToolBar(QStringLiteral("Equipment"));
    tools->setObjectName(QStringLiteral("tbEquipment"));
    tools->setMovable(false);
    tools->setIconSize(QSize(28, 28));
    // Returns the action so Exit can also be reached from the File menu.
    const auto button = [this, tools](const QString &name, const QString &icon, const QString &hint,
                                      void (TfrmEquipmentList::*handler)()) {
        QAction *action = tools->addAction(platform::fnToolIcon(icon), hint);
        action->setObjectName(name);
        action->setStatusTip(hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction *cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("exit"),
                              QStringLiteral("Exit"), &TfrmEquipmentList::cmdExitClick);
    tools->addSeparator();
    button(QStringLiteral("cmdAdd"), QStringLiteral("add"), QStringLiteral("Add new equipment"),
           &TfrmEquipmentList::cmdAddClick);
    button(QStringLiteral("cmdEdit"), QStringLiteral("edit"), QStringLiteral("Edit equipment"),
           &TfrmEquipmentList::cmdEditClick);
    button(QStringLiteral("cmdDelete"), QStringLiteral("delete"),
           QStringLiteral("Delete equipment"), &TfrmEquipmentList::cmdDeleteClick);
    tools->addSeparator();
    button(QStringLiteral("cmdHelp"), QStringLiteral("help"), QStringLiteral("Help"),
           &TfrmEquipmentList::cmdHelpClick);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    // File > Exit triggers the toolbar action, so both routes run cmdExitClick through one path.
    file->addAction(QStringLiteral("Exit"), cmdExit, &QAction::trigger);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Program Help"), this, &TfrmEquipmentList::LogEntryHelp1Click);
    help->addAction(QStringLiteral("Help on Equipment"), this,
                    &TfrmEquipmentList::HelponDivingLocations1Click)
        ->setShortcut(QKeySequence::HelpContents);
}

QWidget *TfrmEquipmentList::buildGrid()
{
    // Shows qryEquipmentList as a flat, read-only grid where exactly one whole row is selected.
    m_model = new platform::DataSetModel(&m_list, gridColumns, this);
    m_model->setHeaders(gridHeaders);
    tvEquipmentList = new QTreeView(this);
    tvEquipmentList->setObjectName(QStringLiteral("tvEquipmentList"));
    tvEquipmentList->setModel(m_model);
    tvEquipmentList->setItemDelegate(
        new platform::TDateColumnsDelegate(dateColumns, {typeColumn}, {}, tvEquipmentList));
    tvEquipmentList->setRootIsDecorated(false);
    tvEquipmentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvEquipmentList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvEquipmentList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows may differ in height, so the rows are laid out again on every column resize.
    tvEquipmentList->setUniformRowHeights(false);
    tvEquipmentList->setAllColumnsShowFocus(true);
    tvEquipmentList->header()->setStretchLastSection(true);
    // Re-opening the list rebuilds the columns: they come back at their widths.
    connect(tvEquipmentList->header(), &QHeaderView::sectionCountChanged, this, [this] {
        for (int column = 0; column < gridWidths.size(); ++column)
            tvEquipmentList->setColumnWidth(column, gridWidths.at(column));
    });
    connect(tvEquipmentList->header(), &QHeaderView::sectionResized, tvEquipmentList,
            &QTreeView::doItemsLayout);
    connect(tvEquipmentList, &QTreeView::doubleClicked, this, &TfrmEquipmentList::cmdEditClick);
    // A row picked in the grid moves m_list unless the row is already current or the move began in
    // the data set. The flag blocks the echo from subSelectCurrentRow.
    connect(tvEquipmentList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_followingRow || !current.isValid() || current.row() == m_list.recNo())
                    return;
                m_followingRow = true;
                m_list.moveTo(current.row());
                m_followingRow = false;
            });
    // The data set moving, or the model being reset, puts the grid selection back on the current
    // record.
    connect(&m_list, &platform::DataSet::currentChanged, this,
            &TfrmEquipmentList::subSelectCurrentRow);
    connect(m_model, &QAbstractItemModel::modelReset, this,
            &TfrmEquipmentList::subSelectCurrentRow);
    return tvEquipmentList;
}

QWidget *TfrmEquipmentList::buildDetails()
{
    auto *panel = new QWidget(this);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *pnSpiral = new QWidget(panel);
    pnSpiral->setObjectName(QStringLiteral("pnSpiral"));
    pnSpiral->setFixedWidth(24);
    locations::subCreateSpiral(pnSpiral, locations::fnSpiralPicture());
    layout->addWidget(pnSpiral);

    auto *page = new QWidget(panel);
    page->setObjectName(QStringLiteral("panDetails"));
    page->setFixedWidth(detailsWidth);
    // Without auto-fill, the white Window colour in the palette would not be painted.
    page->setAutoFillBackground(true);
    QPalette paper = page->palette();
    paper.setColor(QPalette::Window, Qt::white);
    page->setPalette(paper);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(10, 10, 10, 8);
    lblEquipment_Name = new QLabel(page);
    lblEquipment_Name->setObjectName(QStringLiteral("lblEquipment_Name"));
    QFont heading = lblEquipment_Name->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblEquipment_Name->setFont(heading);
    lblEquipment_Name->setWordWrap(true);
    column->addWidget(lblEquipment_Name);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    for (const Detail &detail : details) {
        auto *value = new QLabel(page);
        value->setObjectName(QStringLiteral("lbl") + QLatin1String(detail.column));
        // subShowDetails reads this property to know which column each value label shows.
        value->setProperty("column", QLatin1String(detail.column));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QLatin1String(detail.label), value);
        m_values.append(value);
    }
    column->addLayout(form);
    column->addWidget(new QLabel(QStringLiteral("Notes:"), page));
    txtEquipment_Notes = new QPlainTextEdit(page);
    txtEquipment_Notes->setObjectName(QStringLiteral("txtEquipment_Notes"));
    txtEquipment_Notes->setReadOnly(true);
    column->addWidget(txtEquipment_Notes, 1);

    auto *moves = new QHBoxLayout;
    const auto moveButton = [page](const QString &name, const QString &icon, const QString &hint) {
        auto *button = new QToolButton(page);
        button->setObjectName(name);
        button->setIcon(platform::fnToolIcon(icon));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(hint);
        button->setAutoRaise(true);
        return button;
    };
    imgPrevious = moveButton(QStringLiteral("imgPrevious"), QStringLiteral("previous"),
                             QStringLiteral("Previous equipment"));
    imgNext = moveButton(QStringLiteral("imgNext"), QStringLiteral("next"),
                         QStringLiteral("Next equipment"));
    connect(imgPrevious, &QToolButton::clicked, this, &TfrmEquipmentList::imgPreviousClick);
    connect(imgNext, &QToolButton::clicked, this, &TfrmEquipmentList::imgNextClick);
    // The stretch pushes the previous and next buttons to the right edge.
    moves->addStretch(1);
    moves->addWidget(imgPrevious);
    moves->addWidget(imgNext);
    column->addLayout(moves);
    layout->addWidget(page);
    return panel;
}

void TfrmEquipmentList::subShowDetails()
{
    // When the query is closed or has no current record, every field is blanked instead of read.
    const bool onRow = m_list.isOpen() && m_list.recNo() >= 0;
    const auto value = [this, onRow](const QString &column) {
        return onRow ? m_list.value(column) : QVariant();
    };
    lblEquipment_Name->setText(value(QStringLiteral("Equipment_Name")).toString());
    for (QLabel *label : std::as_const(m_values)) {
        const QString column = label->property("column").toString();
        // Date columns go through fnShortDateText, and the other columns are shown as plain text.
        label->setText(isDateColumn(column) ? platform::fnShortDateText(value(column))
                                            : value(column).toString());
    }
    txtEquipment_Notes->setPlainText(value(QStringLiteral("Equipment_Notes")).toString());
    // With 5 records, recNo 0 disables only Previous and recNo 4 disables only Next. A single
    // record disables both, as does having no current row.
    imgPrevious->setEnabled(onRow && m_list.recNo() > 0);
    imgNext->setEnabled(onRow && m_list.recNo() < m_list.recordCount() - 1);
}

void TfrmEquipmentList::subSelectCurrentRow()
{
    // Returns at once while a grid-driven move is in progress. Setting the flag itself stops
    // setCurrentIndex from moving m_list back.
    if (m_followingRow)
        return;
    m_followingRow = true;
    const int row = m_list.isOpen() ? m_list.recNo() : -1;
    // A closed query or a negative recNo clears the selection rather than pointing at a row.
    if (row >= 0)
        tvEquipmentList->setCurrentIndex(m_model->index(row, 0));
    else
        tvEquipmentList->selectionModel()->clear();
    m_followingRow = false;
}

} // namespace equipment
