#pragma once

#include <QHash>
#include <QMainWindow>

class QLabel;
class QStackedWidget;
class QTableView;

namespace foundation {
struct Context;
}
namespace platform {
class DataSet;
}

namespace calculators {

class TPlannerPanel;

// The calculators and planners: the list of calculators on the left, the chosen one's
// panel on the right. The inputs keep their values for the run.
class TfrmCalculators : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmCalculators(foundation::Context &context, QWidget *parent = nullptr);

    // Shows the panel of the current calculator row.
    void qryCalculatorAfterScroll();

    void cmdExitClick();
    void cmdHelpClick();
    void ProgramHelp1Click();

    QTableView *tvCalculators = nullptr;
    QLabel *lblCalculatorName = nullptr;
    QStackedWidget *panCalculators = nullptr;
    TPlannerPanel *panPlanner = nullptr;

private:
    void buildActions();
    QWidget *buildListPanel();
    QWidget *buildCalculatorPanel();
    QWidget *textPanel(int id, const QString &text);
    void subSelectCurrentRow();

    foundation::Context &m_context;
    platform::DataSet &m_calculators;
    QHash<int, QWidget *> m_panels; // by Calculator_ID; 0 for any other
};

// Shows the calculators, creating the window on first use.
void ShowCalculators(foundation::Context &context);

// The calculators window of this run, once it has been created.
TfrmCalculators *frmCalculators();

} // namespace calculators
