#include "frmcommandcentre.h"

#include "engine/recordrules.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "frmhelp.h"
#include "maintenance.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"
#include "platform/reportederrors.h"
#include "platform_widgets/hotimagebutton.h"
#include "shellresources.h"
#include "updaterules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

namespace shell {

namespace {

const QString firstUseQuestion =
    QStringLiteral("Your logbook has not been synchronised with the internet logbook yet.\n"
                   "To synchronise you must be connected to the Internet.\n"
                   "Do you want to synchronise it now?\n\n"
                   "You can use Thalassix meanwhile and synchronise later with \"Synchronise "
                   "now\" at the foot of the main window.");
const QString recoverQuestion = QStringLiteral(
    "This option will delete all your dive logs in this program and replace them with those "
    "you have on the Internet.\n"
    "Use this option with caution and only when your Internet dive logs are complete.\n"
    "Do you want to continue?");
const QString rebuildQuestion = QStringLiteral(
    "This option will delete all your dive logs on the Internet and replace them with those "
    "you have in this program.\n"
    "Use this option with caution and only when your dive logs in this program are complete.\n"
    "Do you want to continue?");

void run(const std::function<void()> &open)
{
    if (open)
        open();
}

// Message boxes and the help window are not windows the diver works in: coming back
// from them, or from another program, is no new activation of the main window.
bool returnCountsAsActivation(const QWidget *windowLeftFor)
{
    return windowLeftFor && !qobject_cast<const QMessageBox *>(windowLeftFor) &&
           !qobject_cast<const TfrmHelp *>(windowLeftFor);
}

} // namespace

TfrmCommandCentre::TfrmCommandCentre(foundation::Context &context, WindowOpeners windows,
                                     const QString &helpFile, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context), m_windows(std::move(windows)), m_help(helpFile)
{
    subLoadShellResources();
    setObjectName(QStringLiteral("frmCommandCentre"));
    setWindowTitle(QStringLiteral("Thalassix"));

    setCentralWidget(buildClientArea());
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();
}

TfrmCommandCentre::~TfrmCommandCentre()
{
    FormDestroy();
}

QString TfrmCommandCentre::statusText() const
{
    return m_lblStatusBar->text();
}

void TfrmCommandCentre::FormCreate()
{
    platform::setHelpContext(this, 1);
    m_help.installHook();
    m_context.help = &m_help;
    m_mnuBRAXO->menuAction()->setVisible(m_context.debugMode);
    subShowSynchroniseLink();
}

void TfrmCommandCentre::FormDestroy()
{
    m_context.help = nullptr;
    m_help.removeHook();
    m_help.closeAll();
}

void TfrmCommandCentre::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        m_activationCounts = returnCountsAsActivation(QApplication::activeWindow());
        return;
    }
    if (m_activationCounts) {
        // Run after the activation has been handled: the first-use question is modal.
        QMetaObject::invokeMethod(this, &TfrmCommandCentre::FormActivate, Qt::QueuedConnection);
    }
}

void TfrmCommandCentre::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The program ends with its main window, even while the logbook, a report or the
    // help window is still open.
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TfrmCommandCentre::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

bool TfrmCommandCentre::fnSynchronisedBefore() const
{
    const platform::DataSet &diver = *m_context.frmData->qryDiver;
    return !diver.isEmpty() && diver.value(QStringLiteral("Diver_ID")).toInt() > 0;
}

void TfrmCommandCentre::subShowSynchroniseLink()
{
    m_lblSynchroniseNow->setVisible(!fnSynchronisedBefore());
}

void TfrmCommandCentre::subFirstUseWelcome()
{
    if (m_welcomed)
        return;
    m_welcomed = true;
    if (fnSynchronisedBefore())
        return;
    const platform::DataSet &diver = *m_context.frmData->qryDiver;
    const bool named =
        !diver.isEmpty() &&
        engine::fnDiverHasName(diver.value(QStringLiteral("Diver_First_Name")).toString(),
                               diver.value(QStringLiteral("Diver_Last_Name")).toString());
    if (!named && m_windows.AskWhoYouAre)
        m_windows.AskWhoYouAre();
    if (m_context.dialogs->question(firstUseQuestion))
        synchronise(SynchroniseMode::Normal);
}

void TfrmCommandCentre::FormActivate()
{
    for (platform::THotImageButton *button : std::as_const(m_pictureButtons))
        button->setUnselected();
    subFirstUseWelcome();
    subShowSynchroniseLink();
    // The automatic update check waits for the first synchronisation.
    if (!fnSynchronisedBefore())
        return;
    const platform::DataSet &system = *m_context.frmData->qrySystem;
    const bool due = fnUpdateCheckDue(
        m_context.updateCheckPending, system.value(QStringLiteral("System_Web_Updates")).toBool(),
        system.value(QStringLiteral("System_Web_Updates_Interval")).toInt(),
        system.value(QStringLiteral("System_Last_Update")).toDouble(),
        platform::daytime::fromDate(QDate::currentDate()));
    if (due && m_windows.CheckForUpdates)
        m_windows.CheckForUpdates(UpdateCheckMode::Automatic);
}

void TfrmCommandCentre::ools1Click()
{
    const platform::DataSet &diver = *m_context.frmData->qryDiver;
    const bool hasIdentity =
        !diver.isEmpty() && diver.value(QStringLiteral("Diver_ID")).toInt() > 0;
    m_N3->setVisible(hasIdentity);
    m_mnuSpecialSynchronisation->menuAction()->setVisible(hasIdentity);
}

void TfrmCommandCentre::Exit1Click()
{
    close();
}

void TfrmCommandCentre::cmdDivingLocationsClick()
{
    run(m_windows.ShowLocations);
}

void TfrmCommandCentre::cmdLogBookClick()
{
    run(m_windows.ShowLogbook);
}

void TfrmCommandCentre::StatisticsClick()
{
    run(m_windows.ShowStatistics);
}

void TfrmCommandCentre::cmdCalculatorsClick()
{
    run(m_windows.ShowCalculators);
}

void TfrmCommandCentre::cmdMyEquipmentClick()
{
    run(m_windows.ShowEquipmentList);
}

void TfrmCommandCentre::cmdAboutMeClick()
{
    run(m_windows.ShowDiverProfile);
}

void TfrmCommandCentre::cmdTravelClick()
{
    run(m_windows.ShowAbout);
}

void TfrmCommandCentre::CalculatorsPlanners1Click()
{
    run(m_windows.ShowCalculators);
}

void TfrmCommandCentre::ProgramSettings1Click()
{
    run(m_windows.EditSettings);
}

void TfrmCommandCentre::SynchroniseLogbook1Click()
{
    synchronise(SynchroniseMode::Normal);
}

void TfrmCommandCentre::CheckforUpdates1Click()
{
    if (m_windows.CheckForUpdates)
        m_windows.CheckForUpdates(UpdateCheckMode::Interactive);
}

void TfrmCommandCentre::mnuRecoverClick()
{
    if (m_context.dialogs->question(recoverQuestion))
        synchronise(SynchroniseMode::Recover);
}

void TfrmCommandCentre::RebuildInternetLogbookfromThalassixLogbook1Click()
{
    if (m_context.dialogs->question(rebuildQuestion))
        synchronise(SynchroniseMode::Rebuild);
}

void TfrmCommandCentre::ProgramHelp1Click()
{
    m_help.showTopic(0);
}

void TfrmCommandCentre::est1Click()
{
    runMaintenance(&subCopyPlaceNamesToNotes);
}

void TfrmCommandCentre::FixLocationID1Click()
{
    runMaintenance([this] { subFixLocationIds(*m_context.countryList); });
}

void TfrmCommandCentre::cmdLogBookHot()
{
    m_lblStatusBar->setText(qobject_cast<QWidget *>(sender())->statusTip());
}

void TfrmCommandCentre::cmdLogBookCold()
{
    m_lblStatusBar->clear();
}

void TfrmCommandCentre::synchronise(SynchroniseMode mode)
{
    if (m_windows.Synchronise)
        m_windows.Synchronise(mode);
}

void TfrmCommandCentre::runMaintenance(const std::function<void()> &command)
{
    platform::fnReportingErrors(*m_context.dialogs, command);
}

} // namespace shell
