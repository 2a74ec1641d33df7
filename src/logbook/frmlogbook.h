#pragma once

#include "tfilter.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace foundation {
struct Context;
}
namespace platform {
class DataSet;
class DataSetModel;
class GroupingProxyModel;
} // namespace platform

namespace logbook {

class TDivePage;

// The logbook browser: the tree of ready-made selections, the index of dives grouped by
// the selection's column, the page of the current dive, the search panel, and the
// commands that add, edit, delete and print.
class TfrmLogbook : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmLogbook(foundation::Context &context, QWidget *parent = nullptr);
    ~TfrmLogbook() override;

    // Re-opens the logbook query on the dive it was on, rebuilds the tree and clears the
    // flag that the places of dives have changed.
    void subRefreshLogbook();
    // Lists the dives that meet `condition` and every condition `within` as the search
    // results.
    void subShowSearchResults(const FilterCondition &condition,
                              const QVector<FilterCondition> &within = {});

    void cmdAddClick();
    void cmdEditClick();
    void cmdDeleteClick();
    void cmdExitClick();
    void cmdFindClick();
    void cmdCloseFindClick();
    void cboSearchInClick();
    void cmdSearchClick();
    void cmdResetFindClick();
    void cmdPrintClick();
    void cmdImportClick();
    void cmdExportClick();
    void cmdStatisticsClick();
    void tvDiveLogsChange(QTreeWidgetItem *node);
    void cmdHelpClick();
    void ProgramHelp1Click();
    void LogEntryHelp1Click();

    QTreeWidget *tvDiveLogs = nullptr;
    QTreeView *grdLog = nullptr;
    platform::GroupingProxyModel *tvLog = nullptr;
    QFrame *panSearch = nullptr;
    QComboBox *cboSearchIn = nullptr;
    QComboBox *cboLookFor = nullptr;
    TDivePage *panLogPage = nullptr;
    QLabel *lblStatusBar = nullptr;

    // Chooses the file to import from (saving false) or export to; a file dialog unless
    // set. An empty name cancels.
    std::function<QString(bool saving)> chooseFile;

private:
    QString fnChooseFile(bool saving);
    void FormCreate();
    void buildActions();
    void buildClient();
    QWidget *buildTreePanel();
    QWidget *buildIndexPanel();
    QWidget *buildSearchPanel();
    QWidget *buildPagePanel();
    void subBuildTree();
    void subRestoreColumns(int oldCount, int newCount);
    void subGroupBy(const QString &column);
    void subShowCurrentDive();
    void subSelectCurrentRow();
    void subShowCount();
    int currentLogSeq() const;

    foundation::Context &m_context;
    platform::DataSet &m_logbook;
    platform::DataSetModel *m_logbookModel = nullptr;
    QList<int> m_columnWidths;
    QHash<QTreeWidgetItem *, std::shared_ptr<TFilter>> m_selections;
    QTreeWidgetItem *m_searchResults = nullptr;
    bool m_followingRow = false;
};

// Shows the logbook browser, creating it on first use; an existing one is refreshed first
// when the places of dives have changed since it was last shown.
void ShowLogbook(foundation::Context &context);

// Shows the logbook browser listing the dives that meet `condition` and every condition
// `within` (the dives of a bar of a statistics chart) as its search results.
void ShowLogbookDives(foundation::Context &context, const FilterCondition &condition,
                      const QVector<FilterCondition> &within = {});

// The logbook browser of this run, once it has been created.
TfrmLogbook *frmLogbook();

} // namespace logbook
