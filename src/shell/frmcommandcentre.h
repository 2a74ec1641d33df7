#pragma once

#include "helpservice.h"
#include "windowopeners.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace foundation {
struct Context;
}

namespace platform {
class THotImageButton;
}

namespace shell {

// The main window: six picture buttons and the menus from which every other window is
// opened. Closing it ends the program.
class TfrmCommandCentre : public QMainWindow
{
    Q_OBJECT

public:
    TfrmCommandCentre(foundation::Context &context, WindowOpeners windows, const QString &helpFile,
                      QWidget *parent = nullptr);
    ~TfrmCommandCentre() override;

    HelpService &help() { return m_help; }
    QString statusText() const;

    // Asks for the first synchronisation while the logbook has never been synchronised;
    // true when it has been.
    bool fnFirstUseCheck();

    void FormActivate();
    void ools1Click();
    void Exit1Click();
    void cmdDivingLocationsClick();
    void cmdLogBookClick();
    void StatisticsClick();
    void cmdCalculatorsClick();
    void cmdMyEquipmentClick();
    void cmdAboutMeClick();
    void cmdTravelClick();
    void CalculatorsPlanners1Click();
    void ProgramSettings1Click();
    void SynchroniseLogbook1Click();
    void CheckforUpdates1Click();
    void mnuRecoverClick();
    void RebuildInternetLogbookfromThalassixLogbook1Click();
    void ProgramHelp1Click();
    void est1Click();
    void FixLocationID1Click();
    void cmdLogBookHot();
    void cmdLogBookCold();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    QWidget *buildClientArea();
    void buildMenus();
    void openAfterFirstUseCheck(const std::function<void()> &open);
    void synchronise(SynchroniseMode mode);
    void runMaintenance(const std::function<void()> &command);

    foundation::Context &m_context;
    WindowOpeners m_windows;
    HelpService m_help;
    QList<platform::THotImageButton *> m_pictureButtons;
    QLabel *m_lblStatusBar = nullptr;
    QAction *m_N3 = nullptr;
    QMenu *m_mnuSpecialSynchronisation = nullptr;
    QMenu *m_mnuBRAXO = nullptr;
    bool m_centred = false;
    // Whether the next activation is a return from another window of ours, as opposed
    // to a return from a message box, the help window or another program.
    bool m_activationCounts = true;
};

} // namespace shell
