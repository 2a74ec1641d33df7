#pragma once

#include "statistics/logbookstatistics.h"
#include "statisticscharts.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QChartView;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace foundation {
struct Context;
}

namespace statistics {

// The statistics of the logbook: its totals and records, and charts of dives per year,
// depth, bottom time, air consumption and country, for the whole logbook or for the
// dives the logbook browser lists. Clicking a bar lists its dives in the browser.
class TfrmStatistics : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 14;

    explicit TfrmStatistics(foundation::Context &context, QWidget *parent = nullptr);
    ~TfrmStatistics() override;

    // Reads the figures of the chosen dives again and redraws every page.
    void subRefreshStatistics();
    void cboScopeChange();
    void cmdSaveChartClick();
    void cmdPrintClick();
    void cmdExitClick();
    void cmdHelpClick();
    // Lists the dives of a bar in the logbook browser.
    void subListDives(const ChartBar &bar);
    // Writes a chart as a PNG picture; false when the file cannot be written.
    bool subSaveChart(StatisticsChart which, const QString &fileName);

    const LogbookStatistics &statisticsShown() const { return m_statistics; }
    // The chart of the page on show; empty on the summary page.
    std::optional<StatisticsChart> currentChart() const;
    QChartView *chartView(StatisticsChart which) const { return m_views.value(which); }

    QComboBox *cboScope = nullptr;
    QStackedWidget *panPages = nullptr;
    QTabWidget *tabStatistics = nullptr;
    QLabel *lblEmpty = nullptr;
    QTableWidget *grdFigures = nullptr;
    QTableWidget *grdRecords = nullptr;
    QTableWidget *grdBuddies = nullptr;
    QTableWidget *grdDiveCentres = nullptr;
    QLabel *lblStatusBar = nullptr;

private:
    void buildActions();
    void buildClient();
    QWidget *buildSummaryPage();
    DiveScope chosenScope() const;
    void subShowSummary();
    void subShowCharts();
    void subShowEmptyState();
    void subEnableActions();

    foundation::Context &m_context;
    LogbookStatistics m_statistics;
    QHash<StatisticsChart, QChartView *> m_views;
    QAction *cmdSaveChart = nullptr;
    QAction *cmdPrint = nullptr;
    bool m_refreshPending = false;
};

// Shows the statistics window, creating it on first use, with the figures read afresh.
void ShowStatistics(foundation::Context &context);

// The statistics window of this run, once it has been created.
TfrmStatistics *frmStatistics();

} // namespace statistics
