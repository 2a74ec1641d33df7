#include "frmcalculators.h"

#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "gaspanel.h"
#include "locations/widgets/spiralimagecontrol.h"
#include "plannerpanel.h"
#include "platform/dataset.h"
#include "platform/datasetmodel.h"
#include "platform/helptopics.h"
#include "platform_widgets/toolicons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace calculators {

namespace {

QPointer<TfrmCalculators> calculatorsWindow;

constexpr int calculatorsTopic = 3;
constexpr int programTopic = 0;
constexpr int notReady = 0;
constexpr int plannerId = 10;
constexpr int listWidth = 200;

QLabel *heading(const QString &text, double scale, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * scale);
    label->setFont(bold);
    label->setContentsMargins(4, 4, 4, 4);
    return label;
}

} // namespace

TfrmCalculators::TfrmCalculators(foundation::Context &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_calculators(*context.frmData->qryCalculator)
{
    setObjectName(QStringLiteral("frmCalculators"));
    setWindowTitle(QStringLiteral("Calculators & Planners"));
    platform::setHelpContext(this, calculatorsTopic);
    buildActions();

    auto *client = new QWidget(this);
    auto *columns = new QHBoxLayout(client);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(0);
    columns->addWidget(buildListPanel());
    auto *pnSpiral = new QWidget(client);
    pnSpiral->setFixedWidth(24);
    locations::subCreateSpiral(pnSpiral, locations::fnSpiralPicture());
    columns->addWidget(pnSpiral);
    columns->addWidget(buildCalculatorPanel(), 1);
    setCentralWidget(client);

    connect(&m_calculators, &platform::DataSet::currentChanged, this, [this] {
        subSelectCurrentRow();
        qryCalculatorAfterScroll();
    });
    connect(&m_calculators, &platform::DataSet::opened, this, [this] {
        subSelectCurrentRow();
        qryCalculatorAfterScroll();
    });
    if (!m_calculators.isOpen())
        m_calculators.open();
    subSelectCurrentRow();
    qryCalculatorAfterScroll();
}

void TfrmCalculators::buildActions()
{
    QToolBar *tools = addToolBar(QStringLiteral("Calculators"));
    tools->setObjectName(QStringLiteral("tbCalculators"));
    tools->setMovable(false);
    tools->setIconSize(QSize(28, 28));
    const auto button = [this, tools](const QString &name, const QString &icon, const QString &hint,
                                      void (TfrmCalculators::*handler)()) {
        QAction *action = tools->addAction(platform::fnToolIcon(icon), hint);
        action->setObjectName(name);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction *cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("exit"),
                              QStringLiteral("Exit"), &TfrmCalculators::cmdExitClick);
    tools->addSeparator();
    button(QStringLiteral("cmdHelp"), QStringLiteral("help"), QStringLiteral("Help"),
           &TfrmCalculators::cmdHelpClick);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Exit"), cmdExit, &QAction::trigger);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Program Help"), this, &TfrmCalculators::ProgramHelp1Click);
    help->addAction(QStringLiteral("Help on Calculator and Planners"), this,
                    &TfrmCalculators::cmdHelpClick)
        ->setShortcut(QKeySequence::HelpContents);
}

QWidget *TfrmCalculators::buildListPanel()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(listWidth);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading(QStringLiteral("Select Calculator"), 1.0, panel));

    tvCalculators = new QTableView(panel);
    tvCalculators->setObjectName(QStringLiteral("tvCalculators"));
    tvCalculators->setModel(new platform::DataSetModel(
        &m_calculators, {QStringLiteral("Calculator_Name")}, tvCalculators));
    tvCalculators->horizontalHeader()->hide();
    tvCalculators->horizontalHeader()->setStretchLastSection(true);
    tvCalculators->verticalHeader()->hide();
    tvCalculators->setShowGrid(false);
    tvCalculators->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvCalculators->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvCalculators->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(tvCalculators->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && current.row() != m_calculators.recNo())
                    m_calculators.moveTo(current.row());
            });
    layout->addWidget(tvCalculators, 1);
    return panel;
}

QWidget *TfrmCalculators::buildCalculatorPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lblCalculatorName = heading({}, 1.3, panel);
    lblCalculatorName->setObjectName(QStringLiteral("lblCalculatorName"));
    layout->addWidget(lblCalculatorName);

    panCalculators = new QStackedWidget(panel);
    panCalculators->setObjectName(QStringLiteral("panCalculators"));
    panCalculators->setAutoFillBackground(true);
    QPalette white = panCalculators->palette();
    white.setColor(QPalette::Window, Qt::white);
    panCalculators->setPalette(white);
    const auto add = [this](int id, QWidget *page) {
        m_panels.insert(id, page);
        panCalculators->addWidget(page);
    };
    add(notReady, textPanel(notReady, QStringLiteral("NOT READY")));
    for (const GasCalculator &calculator : fnGasCalculators())
        add(calculator.id, new TGasPanel(calculator, panCalculators));
    add(5, textPanel(5, QStringLiteral("Diff. Tmax/T2 : Asc.Rate")));
    add(6, textPanel(6, QStringLiteral("Tmax-T2:2+T2")));
    panPlanner = new TPlannerPanel(panCalculators);
    add(plannerId, panPlanner);
    layout->addWidget(panCalculators, 1);
    return panel;
}

QWidget *TfrmCalculators::textPanel(int id, const QString &text)
{
    auto *panel = new QWidget(panCalculators);
    panel->setObjectName(QStringLiteral("panCalculator_%1").arg(id));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new QLabel(text, panel));
    layout->addStretch(1);
    return panel;
}

void TfrmCalculators::qryCalculatorAfterScroll()
{
    const bool onRow = m_calculators.isOpen() && m_calculators.recNo() >= 0;
    const int id = onRow ? m_calculators.value(QStringLiteral("Calculator_ID")).toInt() : notReady;
    lblCalculatorName->setText(
        onRow ? m_calculators.value(QStringLiteral("Calculator_Name")).toString() : QString());
    panCalculators->setCurrentWidget(m_panels.value(id, m_panels.value(notReady)));
}

void TfrmCalculators::subSelectCurrentRow()
{
    const int row = m_calculators.isOpen() ? m_calculators.recNo() : -1;
    if (row >= 0)
        tvCalculators->setCurrentIndex(tvCalculators->model()->index(row, 0));
}

void TfrmCalculators::cmdExitClick()
{
    close();
}

void TfrmCalculators::cmdHelpClick()
{
    if (m_context.help)
        m_context.help->showTopic(calculatorsTopic);
}

void TfrmCalculators::ProgramHelp1Click()
{
    if (m_context.help)
        m_context.help->showTopic(programTopic);
}

void ShowCalculators(foundation::Context &context)
{
    if (!calculatorsWindow) {
        calculatorsWindow = new TfrmCalculators(context);
        calculatorsWindow->resize(800, 520);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            calculatorsWindow->move(screen->availableGeometry().center() -
                                    calculatorsWindow->rect().center());
        // A window without a parent is not destroyed with the program's objects.
        static const auto cleanUp = QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                                                     [] { delete calculatorsWindow; });
        Q_UNUSED(cleanUp);
    }
    calculatorsWindow->showNormal();
    calculatorsWindow->raise();
    calculatorsWindow->activateWindow();
}

TfrmCalculators *frmCalculators()
{
    return calculatorsWindow;
}

} // namespace calculators
