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

    // Whether the diver has an identity in the internet logbook, which a first
    // synchronisation gives.
    bool fnSynchronisedBefore() const;
    // Once per run, for a logbook never synchronised: "Who are you?" for a diver who has not
    // given a name, then the offer to synchronise. The logbook is usable either way, the
    // link "Synchronise now" one click away.
    void subFirstUseWelcome();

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
    void synchronise(SynchroniseMode mode);
    void runMaintenance(const std::function<void()> &command);
    void subShowSynchroniseLink();

    foundation::Context &m_context;
    WindowOpeners m_windows;
    HelpService m_help;
    QList<platform::THotImageButton *> m_pictureButtons;
    QLabel *m_lblStatusBar = nullptr;
    QLabel *m_lblSynchroniseNow = nullptr;
    QAction *m_N3 = nullptr;
    QMenu *m_mnuSpecialSynchronisation = nullptr;
    QMenu *m_mnuBRAXO = nullptr;
    bool m_centred = false;
    bool m_welcomed = false; // the first-use welcome ran in this run
    // Whether the next activation is a return from another window of ours, as opposed
    // to a return from a message box, the help window or another program.
    bool m_activationCounts = true;
};

} // namespace shell
