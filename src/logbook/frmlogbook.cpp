#include "frmlogbook.h"

#include "editlogentry.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "frmreport.h"
#include "logbookactions.h"
#include "logbookselections.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/groupingproxymodel.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTreeView>
#include <QTreeWidget>

namespace logbook {

namespace {

QPointer<TfrmLogbook> logbookWindow;

constexpr int logbookTopic = 2;
constexpr int programTopic = 0;
constexpr int indexOfDives = 1;

// Suspends painting of a window while it is rebuilt, however the rebuilding ends.
class PaintingSuspended
{
public:
    explicit PaintingSuspended(QWidget *window) : m_window(window)
    {
        m_window->setUpdatesEnabled(false);
    }
    ~PaintingSuspended() { m_window->setUpdatesEnabled(true); }
    PaintingSuspended(const PaintingSuspended &) = delete;
    PaintingSuspended &operator=(const PaintingSuspended &) = delete;

private:
    QWidget *m_window;
};

void addNodes(QTreeWidgetItem *parent, const QVector<TSelection> &selections,
              QHash<QTreeWidgetItem *, std::shared_ptr<TFilter>> &filters)
{
    for (const TSelection &selection : selections) {
        auto *item = new QTreeWidgetItem(parent, {selection.caption});
        filters.insert(item, selection.filter);
        addNodes(item, selection.children, filters);
    }
}

} // namespace

TfrmLogbook::TfrmLogbook(foundation::Context &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_logbook(*context.frmData->qryLogbook)
{
    setObjectName(QStringLiteral("frmLogbook"));
    setWindowTitle(QStringLiteral("Diver's Logbook"));
    buildActions();
    buildClient();
    connect(&m_logbook, &platform::DataSet::opened, this, &TfrmLogbook::subShowCount);
    connect(&m_logbook, &platform::DataSet::filterChanged, this, &TfrmLogbook::subShowCount);

    FormCreate();
}

TfrmLogbook::~TfrmLogbook() = default;

void TfrmLogbook::FormCreate()
{
    m_logbook.close();
    m_logbook.open();
}

void TfrmLogbook::subRefreshLogbook()
{
    {
        PaintingSuspended suspended(this);
        foundation::subReopenQuery(m_logbook);
        subBuildTree();
    }
    m_context.logbookChanged = false;
}

void TfrmLogbook::subBuildTree()
{
    {
        const QSignalBlocker quiet(tvDiveLogs);
        tvDiveLogs->clear();
        m_selections.clear();
        const QVector<TSelection> roots =
            fnLogbookSelections(*m_context.countryList, m_context.logbookFilter);
        addNodes(tvDiveLogs->invisibleRootItem(), roots, m_selections);
        m_searchResults = tvDiveLogs->topLevelItem(1);
        QTreeWidgetItem *allLogs = tvDiveLogs->topLevelItem(0);
        allLogs->setExpanded(true);
        for (int i = 0; i < allLogs->childCount(); ++i)
            allLogs->child(i)->setExpanded(true);
        // No node is chosen yet; without this the tree would choose its first node when
        // it takes the focus, and drop the selection the grid shows.
        tvDiveLogs->setCurrentItem(nullptr);
    }
    if (!m_context.logbookFilter->FilterExpression.isEmpty())
        tvDiveLogs->setCurrentItem(m_searchResults);
}

void TfrmLogbook::subShowSearchResults(const FilterCondition &condition,
                                       const QVector<FilterCondition> &within)
{
    m_context.logbookFilter->FilterExpression = condition;
    m_context.logbookFilter->Within = within;
    cboSearchIn->setCurrentIndex(-1);
    cboLookFor->setCurrentIndex(-1);
    cboLookFor->clearEditText();
    {
        const QSignalBlocker quiet(tvDiveLogs);
        tvDiveLogs->setCurrentItem(m_searchResults);
    }
    tvDiveLogsChange(m_searchResults);
}

void TfrmLogbook::tvDiveLogsChange(QTreeWidgetItem *node)
{
    const std::shared_ptr<TFilter> filter = m_selections.value(node);
    if (!filter)
        return;
    PaintingSuspended suspended(grdLog);
    subGroupBy(filter->GroupColumn);
    subApplyFilter(m_logbook, *filter);
}

void TfrmLogbook::subSelectCurrentRow()
{
    if (m_followingRow)
        return;
    m_followingRow = true;
    const QModelIndex index = tvLog->indexOfSourceRow(m_logbook.recNo());
    if (index.isValid())
        grdLog->setCurrentIndex(index);
    else
        grdLog->selectionModel()->clear();
    m_followingRow = false;
}

void TfrmLogbook::subShowCount()
{
    lblStatusBar->setText(m_logbook.isOpen()
                              ? QStringLiteral("Dives listed: %1").arg(m_logbook.recordCount())
                              : QString());
}

int TfrmLogbook::currentLogSeq() const
{
    if (!m_logbook.isOpen() || m_logbook.recNo() < 0)
        return 0;
    return m_logbook.value(QStringLiteral("Log_Seq")).toInt();
}

void TfrmLogbook::cmdAddClick()
{
    if (!EditLogEntry(0))
        return;
    QCoreApplication::processEvents();
    subRefreshLogbook();
}

void TfrmLogbook::cmdEditClick()
{
    const int logSeq = currentLogSeq();
    if (logSeq == 0 || !EditLogEntry(logSeq))
        return;
    QCoreApplication::processEvents();
    subRefreshLogbook();
}

void TfrmLogbook::cmdDeleteClick()
{
    if (currentLogSeq() <= 0 ||
        !m_context.dialogs->question(QStringLiteral("Do you want to delete this Log Entry?")))
        return;
    subDeleteLogEntry(m_logbook);
    subRefreshLogbook();
}

void TfrmLogbook::cmdExitClick()
{
    close();
}

void TfrmLogbook::cmdFindClick()
{
    panSearch->setVisible(!panSearch->isVisible());
}

void TfrmLogbook::cmdCloseFindClick()
{
    panSearch->hide();
}

void TfrmLogbook::cboSearchInClick()
{
    cboLookFor->clear();
    if (cboSearchIn->currentIndex() >= 0)
        cboLookFor->addItems(fnSearchValues(cboSearchIn->currentData().toString()));
    cboLookFor->setCurrentIndex(-1);
}

void TfrmLogbook::cmdSearchClick()
{
    if (cboSearchIn->currentIndex() < 0) {
        m_context.dialogs->message(QStringLiteral("Please select what you want to find"));
        return;
    }
    TFilter &search = *m_context.logbookFilter;
    search.FilterExpression = {cboSearchIn->currentData().toString(), cboLookFor->currentText()};
    search.Within.clear();
    PaintingSuspended suspended(grdLog);
    subGroupBy({});
    subApplyFilter(m_logbook, search);
}

void TfrmLogbook::cmdResetFindClick()
{
    m_context.logbookFilter->FilterExpression = {};
    m_context.logbookFilter->Within.clear();
    cboSearchIn->setCurrentIndex(-1);
    cboLookFor->setCurrentIndex(-1);
    cboLookFor->clearEditText();
    PaintingSuspended suspended(grdLog);
    subGroupBy({});
    subApplyFilter(m_logbook, TFilter());
}

void TfrmLogbook::cmdPrintClick()
{
    ShowReport(indexOfDives, {});
}

void TfrmLogbook::cmdStatisticsClick()
{
    if (m_context.showStatistics)
        m_context.showStatistics();
}

void TfrmLogbook::cmdHelpClick()
{
    if (m_context.help)
        m_context.help->showTopic(logbookTopic);
}

void TfrmLogbook::ProgramHelp1Click()
{
    if (m_context.help)
        m_context.help->showTopic(programTopic);
}

void TfrmLogbook::LogEntryHelp1Click()
{
    cmdHelpClick();
}

void ShowLogbook(foundation::Context &context)
{
    if (!logbookWindow) {
        logbookWindow = new TfrmLogbook(context);
        logbookWindow->resize(980, 690);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            logbookWindow->move(screen->availableGeometry().center() -
                                logbookWindow->rect().center());
        logbookWindow->subRefreshLogbook();
        // A window without a parent is not destroyed with the program's objects.
        static const auto cleanUp =
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete logbookWindow; });
        Q_UNUSED(cleanUp);
    } else if (context.logbookChanged) {
        logbookWindow->subRefreshLogbook();
    }
    logbookWindow->showNormal();
    logbookWindow->raise();
    logbookWindow->activateWindow();
}

void ShowLogbookDives(foundation::Context &context, const FilterCondition &condition,
                      const QVector<FilterCondition> &within)
{
    ShowLogbook(context);
    logbookWindow->subShowSearchResults(condition, within);
}

TfrmLogbook *frmLogbook()
{
    return logbookWindow;
}

} // namespace logbook
