/*
 * Runs a single statistics window per run, created by ShowStatistics and held in statisticsWindow.
 * Each refresh reads LogbookStatistics for the chosen scope, then fills the summary tables and
 * replaces every chart, or shows the empty page when the scope has no dives. The window follows
 * the logbook query's opened and filterChanged signals, queuing one refresh at a time. Clicking a
 * bar turns the bar's scope, narrowed to the window's scope, into logbook filter conditions and
 * lists those dives in the browser. Charts can be saved as PNG pictures and the statistics can be
 * printed.
 */
#include "frmstatistics.h"

#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "logbook/frmlogbook.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/progressdialogparts.h"
#include "statistics/statisticstext.h"
#include "statisticsreport.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>

namespace statistics {

namespace {

// QPointer becomes null when the window is deleted, so frmStatistics then returns null and
// ShowStatistics builds a new window.
QPointer<TfrmStatistics> statisticsWindow;

// Chart pictures are 1600 by 900 pixels.
const QSize pictureSize(800, 450);
constexpr double pictureScale = 2.0;

// A term with upTo becomes a numeric range with an empty text value; any other term becomes a
// match on its value as text.
logbook::FilterCondition fnFilterCondition(const DiveTerm &term)
{
    if (term.upTo.isValid())
        return {term.column, {}, std::pair(term.value.toDouble(), term.upTo.toDouble())};
    return {term.column, term.value.toString()};
}

QString barText(const ChartBar &bar)
{
    // The minutes are shown as hours with one decimal, so 150 minutes reads "2.5 h".
    return QStringLiteral("%1: %2, %3 h\nClick to list them in the logbook")
        .arg(bar.label, fnDivesText(bar.dives), QString::number(bar.minutes / 60.0, 'f', 1));
}

void fillTable(QTableWidget *table, const QVector<QStringList> &rows)
{
    // clearContents deletes the old items but keeps the headers. A row shorter than the column
    // count leaves its remaining cells empty.
    table->clearContents();
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows.at(row).size(); ++column) {
            auto *item = new QTableWidgetItem(rows.at(row).at(column));
            item->setToolTip(item->text()); // a long place is cut off in its column
            table->setItem(row, column, item);
        }
}

QVector<QStringList> countRows(const QVector<NamedCount> &counts)
{
    QVector<QStringList> rows;
    for (const NamedCount &count : counts)
        rows.append({count.name, QString::number(count.dives)});
    return rows;
}

// Shows a new chart in a view; the view gives up the chart it showed without freeing it.
void subReplaceChart(QChartView *view, QChart *chart)
{
    QChart *old = view->chart();
    view->setChart(chart);
    // Deleting the old chart also frees its series, and with them the click and hover connections
    // made in subShowCharts.
    delete old;
}

} // namespace

TfrmStatistics::TfrmStatistics(foundation::Context &context, QWidget *parent)
    : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(QStringLiteral("Logbook Statistics"));
    platform::setHelpContext(this, helpTopic);
    buildActions();
    buildClient();
    // The figures follow the logbook while the window is on show: every save, delete and
    // change of the browser's list re-opens or re-filters the logbook query.
    platform::DataSet &logbookQuery = *m_context.frmData->qryLogbook;
    // The refresh waits for the event loop, since the change may come from a click on a
    // bar of a chart that the refresh replaces.
    const auto follow = [this] {
        // m_refreshPending folds several signals in one turn of the event loop into one refresh. A
        // hidden window ignores the changes, and ShowStatistics refreshes it when it is shown
        // again.
        if (!isVisible() || m_refreshPending)
            return;
        m_refreshPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The flag is cleared before the refresh, so a change made during the refresh can
                // queue another one.
                m_refreshPending = false;
                // Visibility is checked again because the window may be closed before the queued
                // call runs.
                if (isVisible())
                    subRefreshStatistics();
            },
            Qt::QueuedConnection);
    };
    connect(&logbookQuery, &platform::DataSet::opened, this, follow);
    connect(&logbookQuery, &platform::DataSet::filterChanged, this, follow);
}

TfrmStatistics::~TfrmStatistics() = default;

DiveScope TfrmStatistics::chosenScope() const
{
    // Index 0 is the whole logbook, an empty scope; index 1 takes the browser's filter terms.
    if (cboScope->currentIndex() != 1)
        return {};
    return {m_context.frmData->qryLogbook->filterTerms()};
}

void TfrmStatistics::subRefreshStatistics()
{
    const platform::BusyCursor busy;
    // If fnLogbookStatistics throws, nothing below runs and m_statistics and the pages keep what
    // they showed before.
    m_statistics = fnLogbookStatistics(chosenScope());
    lblStatusBar->setText(QStringLiteral("%1: %2").arg(fnScopeText(m_statistics.scope),
                                                       fnDivesText(m_statistics.figures.dives)));
    if (m_statistics.isEmpty()) {
        subShowEmptyState();
    } else {
        subShowSummary();
        subShowCharts();
        // Page 0 of panPages is the tab widget and page 1 is the empty-state label.
        panPages->setCurrentIndex(0);
    }
    // The actions are re-checked on every refresh because an empty scope disables both Print and
    // Save Chart.
    subEnableActions();
}

void TfrmStatistics::subShowEmptyState()
{
    // The first message appears only for the whole logbook with no dives. An empty browser list
    // gets the second message, even when the browser has no filter.
    lblEmpty->setText(
        m_statistics.scope.isEverything() && cboScope->currentIndex() == 0
            ? QStringLiteral("No dives to count yet.\n\nOnce the logbook holds dives, their "
                             "totals, records and charts appear here.")
            : QStringLiteral("The logbook browser lists no dives.\n\nChoose other dives in the "
                             "browser, or count the whole logbook."));
    // Blank charts replace the old ones, so no bar from earlier figures stays clickable.
    for (QChartView *view : std::as_const(m_views))
        subReplaceChart(view, new QChart);
    panPages->setCurrentIndex(1);
}

void TfrmStatistics::subShowSummary()
{
    QVector<QStringList> figures;
    for (const FigureLine &line : fnFigureLines(m_statistics.figures))
        figures.append({line.caption, line.value});
    fillTable(grdFigures, figures);
    QVector<QStringList> records;
    for (const RecordLine &line : fnRecordLines(m_statistics.records))
        records.append({line.caption, line.value, line.dive});
    fillTable(grdRecords, records);
    fillTable(grdBuddies, countRows(m_statistics.figures.buddies));
    fillTable(grdDiveCentres, countRows(m_statistics.figures.diveCentres));
    // Column 0 is sized to its text; the last column stretches, as newTable sets it.
    for (QTableWidget *table : {grdFigures, grdRecords, grdBuddies, grdDiveCentres})
        table->resizeColumnToContents(0);
}

void TfrmStatistics::subShowCharts()
{
    for (StatisticsChart which : allCharts) {
        // The view takes over the new chart; built.bars lists the bars in the order the series
        // indexes them.
        BuiltChart built = fnNewChart(which, m_statistics);
        QChartView *view = m_views.value(which);
        subReplaceChart(view, built.chart);
        if (!built.bars.isEmpty())
            view->setStatusTip(QStringLiteral("Click a bar to list its dives in the logbook."));
        for (QAbstractSeries *series : built.chart->series()) {
            auto *bars = qobject_cast<QAbstractBarSeries *>(series);
            if (!bars)
                continue;
            // Each handler keeps its own copy of the bars, so an index reads the bar as drawn even
            // after m_statistics changes. An index outside the range is ignored.
            const QVector<ChartBar> shown = built.bars;
            connect(bars, &QAbstractBarSeries::clicked, this, [this, shown](int index) {
                if (index >= 0 && index < shown.size())
                    subListDives(shown.at(index));
            });
            connect(bars, &QAbstractBarSeries::hovered, view,
                    [view, shown](bool entered, int index) {
                        if (entered && index >= 0 && index < shown.size())
                            QToolTip::showText(QCursor::pos(), barText(shown.at(index)), view);
                        else
                            QToolTip::hideText();
                    });
        }
    }
}

void TfrmStatistics::subEnableActions()
{
    cmdPrint->setEnabled(!m_statistics.isEmpty());
    // Saving needs a chart page on show as well as dives.
    cmdSaveChart->setEnabled(!m_statistics.isEmpty() && currentChart().has_value());
}

std::optional<StatisticsChart> TfrmStatistics::currentChart() const
{
    // Tab 0 gives page -1 and so no chart; tab 1 gives allCharts[0].
    const int page = tabStatistics->currentIndex() - 1; // the summary comes first
    if (page < 0 || page >= int(std::size(allCharts)))
        return std::nullopt;
    return allCharts[page];
}

void TfrmStatistics::cboScopeChange()
{
    subRefreshStatistics();
}

void TfrmStatistics::subListDives(const ChartBar &bar)
{
    // The bar's own condition first, within the dives the chart was counted over.
    const DiveScope dives = bar.selection.within(m_statistics.scope);
    // A bar that covers everything gives no condition to list by.
    if (dives.isEverything())
        return;
    QVector<logbook::FilterCondition> within;
    // The terms after the first are passed as conditions the listed dives must also meet.
    for (qsizetype i = 1; i < dives.terms.size(); ++i)
        within.append(fnFilterCondition(dives.terms.at(i)));
    logbook::ShowLogbookDives(m_context, fnFilterCondition(dives.terms.constFirst()), within);
}

bool TfrmStatistics::subSaveChart(StatisticsChart which, const QString &fileName)
{
    // The picture is drawn at pictureSize times pictureScale; save reports whether the PNG file
    // was written.
    return fnChartImage(which, m_statistics, pictureSize, pictureScale).save(fileName, "PNG");
}

void TfrmStatistics::cmdSaveChartClick()
{
    const std::optional<StatisticsChart> which = currentChart();
    if (!which || m_statistics.isEmpty())
        return;
    // The suggested file is the chart's caption with ".png", placed in the user's pictures folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QFileDialog dialog(this, QStringLiteral("Save Chart as PNG"),
                       QDir(folder).filePath(fnChartCaption(*which) + QStringLiteral(".png")),
                       QStringLiteral("PNG pictures (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The default suffix adds ".png" when the typed name has none.
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    if (subSaveChart(*which, fileName))
        lblStatusBar->setText(
            QStringLiteral("Chart saved as %1").arg(QDir::toNativeSeparators(fileName)));
    else
        m_context.dialogs->error(QStringLiteral("Thalassix could not write the picture file %1.")
                                     .arg(QDir::toNativeSeparators(fileName)));
}

void TfrmStatistics::cmdPrintClick()
{
    if (!m_statistics.isEmpty())
        ShowStatisticsReport(m_statistics);
}

void TfrmStatistics::cmdExitClick()
{
    close();
}

void ShowStatistics(foundation::Context &context)
{
    // Only the first call builds and places the window; later calls refresh it and bring it
    // forward.
    if (!statisticsWindow) {
        statisticsWindow = new TfrmStatistics(context);
        statisticsWindow->resize(980, 690);
        // The window is centred on the primary screen's available area; with no screen it keeps
        // its default position.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            statisticsWindow->move(screen->availableGeometry().center() -
                                   statisticsWindow->rect().center());
        // A window without a parent is not destroyed with the program's objects.
        static const auto cleanUp =
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete statisticsWindow; });
        // Being static, the quit connection is made once per run, even when the window is created
        // again later. At quit it deletes whatever window statisticsWindow then holds.
        Q_UNUSED(cleanUp);
    }
    // The refresh runs before the window is shown, because follow ignores every change while the
    // window is hidden.
    statisticsWindow->subRefreshStatistics();
    statisticsWindow->showNormal();
    statisticsWindow->raise();
    statisticsWindow->activateWindow();
}

TfrmStatistics *frmStatistics()
{
    return statisticsWindow;
}

void TfrmStatistics::cmdHelpClick()
{
    // Help is optional in the context; without it the command does nothing.
    if (m_context.help)
        m_context.help->showTopic(helpTopic);
}

} // namespace statistics
