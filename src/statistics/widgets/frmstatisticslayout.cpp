// The controls of the statistics window and where they stand.

#include "frmstatistics.h"

#include "platform_widgets/toolicons.h"

#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace statistics {

namespace {

// Builds a read-only table with one column per header that selects whole rows. The header row is
// hidden only for a single empty header. headers must hold at least one entry, since constFirst is
// read whenever there are not two or more.
QTableWidget *newTable(const QString &name, const QStringList &headers, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setVisible(headers.size() > 1 || !headers.constFirst().isEmpty());
    // The last column stretches to fill the table's width.
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setWordWrap(false);
    return table;
}

QGroupBox *group(const QString &title, QWidget *content, QWidget *parent)
{
    // Wraps one widget in a titled box with 6-pixel margins.
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(content);
    return box;
}

} // namespace

void TfrmStatistics::buildActions()
{
    // The toolbar order is Exit, the scope chooser, Save Chart, Print and Help. The File menu
    // reuses the same actions, so enabling cmdSaveChart or cmdPrint changes both places.
    QToolBar *tools = addToolBar(QStringLiteral("Statistics"));
    tools->setObjectName(QStringLiteral("tbStatistics"));
    tools->setMovable(false);
    tools->setIconSize(QSize(24, 24));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *cmdExit =
        tools->addAction(platform::fnToolIcon(QStringLiteral("exit")), QStringLiteral("Exit"), this,
                         &TfrmStatistics::cmdExitClick);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    tools->addSeparator();
    auto *scopeLabel = new QLabel(QStringLiteral(" Dives: "), tools);
    tools->addWidget(scopeLabel);
    cboScope = new QComboBox(tools);
    cboScope->setObjectName(QStringLiteral("cboScope"));
    // The order of these items matters: chosenScope treats index 1 as the browser's dives.
    cboScope->addItems(
        {QStringLiteral("Whole logbook"), QStringLiteral("Dives listed in the logbook browser")});
    cboScope->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on a user's choice, not when the index is set in code, so setting it in
    // code does not refresh.
    connect(cboScope, &QComboBox::activated, this, &TfrmStatistics::cboScopeChange);
    tools->addWidget(cboScope);
    tools->addSeparator();
    cmdSaveChart = tools->addAction(QStringLiteral("Save Chart as PNG…"), this,
                                    &TfrmStatistics::cmdSaveChartClick);
    cmdSaveChart->setObjectName(QStringLiteral("cmdSaveChart"));
    cmdPrint = tools->addAction(platform::fnToolIcon(QStringLiteral("print")),
                                QStringLiteral("Print or Save as PDF…"), this,
                                &TfrmStatistics::cmdPrintClick);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    tools->addSeparator();
    QAction *cmdHelp =
        tools->addAction(platform::fnToolIcon(QStringLiteral("help")), QStringLiteral("Help"), this,
                         &TfrmStatistics::cmdHelpClick);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(cmdSaveChart);
    file->addAction(cmdPrint);
    file->addSeparator();
    file->addAction(cmdExit);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    // This menu entry is a separate action, but it calls the same handler as the toolbar's Help.
    help->addAction(QStringLiteral("Help on Statistics"), this, &TfrmStatistics::cmdHelpClick);
}

void TfrmStatistics::buildClient()
{
    // panPages holds the tab widget at index 0 and the empty-state label at index 1;
    // subRefreshStatistics and subShowEmptyState switch between these indexes.
    panPages = new QStackedWidget(this);
    panPages->setObjectName(QStringLiteral("panPages"));
    tabStatistics = new QTabWidget(panPages);
    tabStatistics->setObjectName(QStringLiteral("tabStatistics"));
    // The summary comes first, so currentChart subtracts one from the tab index to find the
    // chart's place in allCharts.
    tabStatistics->addTab(buildSummaryPage(), QStringLiteral("Summary"));
    for (StatisticsChart which : allCharts) {
        auto *view = new QChartView(tabStatistics);
        view->setRenderHint(QPainter::Antialiasing);
        // The view has no tooltip of its own; bar tips come from the hover handler in
        // subShowCharts.
        view->setToolTip({});
        // m_views is keyed by chart, so subShowCharts, subShowEmptyState and chartView all find
        // the same view.
        m_views.insert(which, view);
        tabStatistics->addTab(view, fnChartCaption(which));
    }
    // Changing tabs re-checks whether Save Chart applies.
    connect(tabStatistics, &QTabWidget::currentChanged, this, &TfrmStatistics::subEnableActions);
    panPages->addWidget(tabStatistics);

    lblEmpty = new QLabel(panPages);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setAlignment(Qt::AlignCenter);
    lblEmpty->setWordWrap(true);
    QFont larger = lblEmpty->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    lblEmpty->setFont(larger);
    panPages->addWidget(lblEmpty);
    setCentralWidget(panPages);

    lblStatusBar = new QLabel(this);
    lblStatusBar->setObjectName(QStringLiteral("lblStatusBar"));
    // A stretch of 1 lets the label take the width of the status bar.
    statusBar()->addWidget(lblStatusBar, 1);
}

QWidget *TfrmStatistics::buildSummaryPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QGridLayout(page);
    // Two empty headers still count as more than one for newTable, so the header row is hidden
    // explicitly on the next line.
    grdFigures = newTable(QStringLiteral("grdFigures"), {QString(), QString()}, page);
    grdFigures->horizontalHeader()->setVisible(false);
    grdRecords = newTable(
        QStringLiteral("grdRecords"),
        {QStringLiteral("Record"), QStringLiteral("Figure"), QStringLiteral("Dive")}, page);
    grdBuddies = newTable(QStringLiteral("grdBuddies"),
                          {QStringLiteral("Buddy"), QStringLiteral("Dives")}, page);
    grdDiveCentres = newTable(QStringLiteral("grdDiveCentres"),
                              {QStringLiteral("Dive centre"), QStringLiteral("Dives")}, page);
    // The records table holds the three lines fnRecordLines gives, so its height is capped.
    grdRecords->setMaximumHeight(120);
    // Totals spans both rows of column 0, Records spans columns 1 and 2 of row 0, and the buddy
    // and dive-centre tables share row 1, which takes any extra height.
    layout->addWidget(group(QStringLiteral("Totals"), grdFigures, page), 0, 0, 2, 1);
    layout->addWidget(group(QStringLiteral("Records"), grdRecords, page), 0, 1, 1, 2);
    layout->addWidget(group(QStringLiteral("Dives per buddy"), grdBuddies, page), 1, 1);
    layout->addWidget(group(QStringLiteral("Dives per dive centre"), grdDiveCentres, page), 1, 2);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(2, 2);
    layout->setRowStretch(1, 1);
    return page;
}

} // namespace statistics
