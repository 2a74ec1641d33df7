// The controls of the logbook browser and where they stand.

#include "frmlogbook.h"

#include "divepage.h"
#include "foundation/context.h"
#include "locations/widgets/spiralimagecontrol.h"
#include "logbookactions.h"
#include "logbookreport.h"
#include "platform/dataset.h"
#include "platform/datasetmodel.h"
#include "platform/daytime.h"
#include "platform_widgets/datecolumnsdelegate.h"
#include "platform_widgets/groupingproxymodel.h"
#include "platform_widgets/toolicons.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace logbook {

namespace {

constexpr int logEntryPage = 2;

// The grid's columns: what it shows, then the hidden ones it groups by.
const QStringList gridColumns{QStringLiteral("Log_Dive_Number"), QStringLiteral("Log_Date"),
                              QStringLiteral("Location"),        QStringLiteral("Log_Depth"),
                              QStringLiteral("Log_Bottom_Time"), QStringLiteral("Log_Buddy"),
                              QStringLiteral("Log_Dive_Centre"), QStringLiteral("Log_Country"),
                              QStringLiteral("Log_Region"),      QStringLiteral("Log_Location")};
const QStringList gridHeaders{QStringLiteral("Log"),         QStringLiteral("Date"),
                              QStringLiteral("Location"),    QStringLiteral("Depth"),
                              QStringLiteral("BT"),          QStringLiteral("Buddy"),
                              QStringLiteral("Dive Centre"), QStringLiteral("Country"),
                              QStringLiteral("Region"),      QStringLiteral("Dive Site")};
const QSet<int> wrappedColumns{2, 5, 6};
const QSet<int> numberColumns{0, 3, 4};
constexpr int firstHiddenColumn = 7;
constexpr int cellPadding = 12;
constexpr int pageWidth = 330;

// The widths at the window's first size: the dive number, date, depth and bottom time
// whole, at the font the diver's screen uses, and the names sharing what is left; the
// last column stretches over the rest.
QList<int> fnGridWidths(const QFontMetrics &cells, const QFontMetrics &header)
{
    const auto fit = [&](const QString &widest, int column) {
        return std::max(cells.horizontalAdvance(widest),
                        header.horizontalAdvance(gridHeaders.at(column))) +
               cellPadding;
    };
    return {fit(QStringLiteral("9999"), 0),
            fit(platform::fnShortDateText(platform::daytime::fromDate(QDate(2028, 12, 28))), 1),
            90,
            fit(QStringLiteral("999.9"), 3),
            fit(QStringLiteral("999"), 4),
            66,
            40};
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setContentsMargins(4, 4, 4, 4);
    return label;
}

} // namespace

void TfrmLogbook::buildClient()
{
    auto *client = new QWidget(this);
    auto *columns = new QHBoxLayout(client);
    columns->setContentsMargins(4, 4, 4, 4);
    auto *splitter = new QSplitter(Qt::Horizontal, client);
    splitter->addWidget(buildTreePanel());
    splitter->addWidget(buildIndexPanel());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 450});
    columns->addWidget(splitter, 1);
    columns->addWidget(buildPagePanel());
    setCentralWidget(client);

    lblStatusBar = new QLabel(this);
    lblStatusBar->setObjectName(QStringLiteral("lblStatusBar"));
    statusBar()->addWidget(lblStatusBar, 1);
}

void TfrmLogbook::buildActions()
{
    QToolBar *tools = addToolBar(QStringLiteral("Logbook"));
    tools->setObjectName(QStringLiteral("tbLogbook"));
    tools->setMovable(false);
    tools->setIconSize(QSize(28, 28));
    const auto button = [this, tools](const QString &name, const QString &icon, const QString &hint,
                                      void (TfrmLogbook::*handler)()) {
        QAction *action = tools->addAction(platform::fnToolIcon(icon), hint);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction *cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("exit"),
                              QStringLiteral("Exit"), &TfrmLogbook::cmdExitClick);
    tools->addSeparator();
    QAction *cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("add"),
                             QStringLiteral("Add new Log Entry"), &TfrmLogbook::cmdAddClick);
    QAction *cmdEdit = button(QStringLiteral("cmdEdit"), QStringLiteral("edit"),
                              QStringLiteral("Edit Log Entry"), &TfrmLogbook::cmdEditClick);
    QAction *cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("delete"),
                                QStringLiteral("Delete Log Entry"), &TfrmLogbook::cmdDeleteClick);
    tools->addSeparator();
    QAction *cmdFind = button(QStringLiteral("cmdFind"), QStringLiteral("find"),
                              QStringLiteral("Search for Log Entry"), &TfrmLogbook::cmdFindClick);
    QAction *cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("print"),
                               QStringLiteral("Print Index of Dives"), &TfrmLogbook::cmdPrintClick);
    tools->addSeparator();
    button(QStringLiteral("cmdHelp"), QStringLiteral("help"), QStringLiteral("Help"),
           &TfrmLogbook::cmdHelpClick);

    // Each menu item runs the action of the button of the same meaning.
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Import Dives…"), this, &TfrmLogbook::cmdImportClick)
        ->setObjectName(QStringLiteral("mnuImportDives"));
    file->addAction(QStringLiteral("Export Dives…"), this, &TfrmLogbook::cmdExportClick)
        ->setObjectName(QStringLiteral("mnuExportDives"));
    file->addSeparator();
    file->addAction(QStringLiteral("Print"), cmdPrint, &QAction::trigger);
    file->addAction(QStringLiteral("Statistics…"), this, &TfrmLogbook::cmdStatisticsClick)
        ->setObjectName(QStringLiteral("mnuStatistics"));
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"), cmdExit, &QAction::trigger);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("Add New Log Entry"), cmdAdd, &QAction::trigger);
    edit->addAction(QStringLiteral("Edit Log"), cmdEdit, &QAction::trigger);
    edit->addAction(QStringLiteral("Delete Log Entry"), cmdDelete, &QAction::trigger);
    QMenu *search = menuBar()->addMenu(QStringLiteral("&Search"));
    search->addAction(QStringLiteral("Find Log Entry"), cmdFind, &QAction::trigger);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Program Help"), this, &TfrmLogbook::ProgramHelp1Click);
    help->addAction(QStringLiteral("Help on Log Entry"), this, &TfrmLogbook::LogEntryHelp1Click)
        ->setShortcut(QKeySequence::HelpContents);
}

QWidget *TfrmLogbook::buildTreePanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading(QStringLiteral("Select Dive Logs"), panel));
    tvDiveLogs = new QTreeWidget(panel);
    tvDiveLogs->setObjectName(QStringLiteral("tvDiveLogs"));
    tvDiveLogs->setHeaderHidden(true);
    tvDiveLogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tvDiveLogs, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { tvDiveLogsChange(current); });
    layout->addWidget(tvDiveLogs);
    return panel;
}

QWidget *TfrmLogbook::buildIndexPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildSearchPanel());
    layout->addWidget(heading(QStringLiteral("Index of Dives"), panel));

    m_logbookModel = new platform::DataSetModel(&m_logbook, gridColumns, this);
    m_logbookModel->setHeaders(gridHeaders);
    tvLog = new platform::GroupingProxyModel(this);
    tvLog->setObjectName(QStringLiteral("tvLog"));
    tvLog->setSourceModel(m_logbookModel);
    grdLog = new QTreeView(panel);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLog->setModel(tvLog);
    grdLog->setItemDelegate(
        new platform::TDateColumnsDelegate({int(gridColumns.indexOf(QStringLiteral("Log_Date")))},
                                           wrappedColumns, numberColumns, grdLog));
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLog->setWordWrap(true);
    grdLog->setUniformRowHeights(false);
    grdLog->setAllColumnsShowFocus(true);
    grdLog->setIndentation(14);
    // The columns go while the logbook query is closed; they come back as the diver left them.
    m_columnWidths = fnGridWidths(grdLog->fontMetrics(), grdLog->header()->fontMetrics());
    connect(grdLog->header(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (width > 0 && column < m_columnWidths.size())
                    m_columnWidths[column] = width;
            });
    connect(grdLog->header(), &QHeaderView::sectionCountChanged, this,
            &TfrmLogbook::subRestoreColumns);
    grdLog->header()->setStretchLastSection(true);
    // Rows wrap their texts within the columns, so a new width asks for new row heights.
    connect(grdLog->header(), &QHeaderView::sectionResized, grdLog, &QTreeView::doItemsLayout);
    connect(grdLog, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!tvLog->isGroup(index))
            cmdEditClick();
    });
    connect(grdLog->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                const int row = tvLog->sourceRow(current);
                if (m_followingRow || row < 0 || row == m_logbook.recNo())
                    return;
                m_followingRow = true;
                m_logbook.moveTo(row);
                m_followingRow = false;
            });
    connect(&m_logbook, &platform::DataSet::currentChanged, this,
            &TfrmLogbook::subSelectCurrentRow);
    // Every group stays expanded, whatever rebuilt the groups.
    connect(tvLog, &QAbstractItemModel::modelReset, this, [this] {
        if (tvLog->groupColumn() >= 0)
            for (int group = 0; group < tvLog->rowCount(); ++group)
                grdLog->setFirstColumnSpanned(group, {}, true);
        grdLog->expandAll();
        subSelectCurrentRow();
    });
    layout->addWidget(grdLog, 1);
    return panel;
}

QWidget *TfrmLogbook::buildSearchPanel()
{
    panSearch = new QFrame(this);
    panSearch->setObjectName(QStringLiteral("panSearch"));
    panSearch->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QGridLayout(panSearch);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(new QLabel(QStringLiteral("Search in:"), panSearch), 0, 0);
    cboSearchIn = new QComboBox(panSearch);
    cboSearchIn->setObjectName(QStringLiteral("cboSearchIn"));
    for (const SearchColumn &column : fnSearchColumns())
        cboSearchIn->addItem(column.caption, column.column);
    cboSearchIn->setCurrentIndex(-1);
    connect(cboSearchIn, &QComboBox::activated, this, &TfrmLogbook::cboSearchInClick);
    layout->addWidget(cboSearchIn, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Look for:"), panSearch), 1, 0);
    cboLookFor = new QComboBox(panSearch);
    cboLookFor->setObjectName(QStringLiteral("cboLookFor"));
    cboLookFor->setEditable(true);
    cboLookFor->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(cboLookFor, 1, 1);
    layout->setColumnStretch(1, 1);
    const auto button = [this](const QString &name, const QString &caption,
                               void (TfrmLogbook::*handler)()) {
        auto *push = new QPushButton(caption, panSearch);
        push->setObjectName(name);
        connect(push, &QPushButton::clicked, this, handler);
        return push;
    };
    auto *row = new QHBoxLayout;
    row->addWidget(
        button(QStringLiteral("cmdSearch"), QStringLiteral("Find"), &TfrmLogbook::cmdSearchClick));
    row->addWidget(button(QStringLiteral("cmdResetFind"), QStringLiteral("Reset"),
                          &TfrmLogbook::cmdResetFindClick));
    row->addWidget(button(QStringLiteral("cmdCloseFind"), QStringLiteral("Close"),
                          &TfrmLogbook::cmdCloseFindClick));
    layout->addLayout(row, 2, 0, 1, 2, Qt::AlignRight);
    panSearch->hide();
    return panSearch;
}

QWidget *TfrmLogbook::buildPagePanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *pnSpiral = new QWidget(panel);
    pnSpiral->setFixedWidth(24);
    locations::subCreateSpiral(pnSpiral, locations::fnSpiralPicture());
    layout->addWidget(pnSpiral);
    try {
        panLogPage = new TDivePage(*m_context.frmData, fnLoadReport(logEntryPage).layout, panel);
        panLogPage->setFixedWidth(pageWidth);
        layout->addWidget(panLogPage);
    } catch (const platform::ReportTemplateError &e) {
        auto *missing =
            new QLabel(QStringLiteral("The log page cannot be shown: %1.").arg(e.message()), panel);
        missing->setWordWrap(true);
        missing->setFixedWidth(pageWidth);
        layout->addWidget(missing);
    }
    return panel;
}

void TfrmLogbook::subRestoreColumns(int, int newCount)
{
    for (int column = 0; column < newCount; ++column) {
        if (column < m_columnWidths.size())
            grdLog->setColumnWidth(column, m_columnWidths.at(column));
        grdLog->setColumnHidden(column, column >= firstHiddenColumn);
    }
}

void TfrmLogbook::subGroupBy(const QString &column)
{
    tvLog->setGroupColumn(int(gridColumns.indexOf(column)));
}

} // namespace logbook
