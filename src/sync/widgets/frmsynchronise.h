#pragma once

#include "sync/syncsteps.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace foundation {
struct Context;
}

namespace synchronise {

// Opens the synchronisation window in a mode until it closes. `checkForUpdates` is the
// interactive update check that the version gate offers.
void ShowSynchronise(foundation::Context &context, TSyncMode mode,
                     const std::function<void()> &checkForUpdates);

// "Synchronise": one run with the internet logbook, its progress list and gauges.
class TfrmSynchronise : public QDialog, public TSyncView, public TSyncPrompts
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 11;

    TfrmSynchronise(foundation::Context &context, TSyncMode mode,
                    std::function<void()> checkForUpdates, QWidget *parent = nullptr);
    ~TfrmSynchronise() override;

    // Runs the synchronisation; the window closes with OK when it reaches "All Done!".
    void cmdOKClick();
    void cmdHelpClick();

    void addLine(const QString &text) override;
    void appendText(const QString &text) override;
    void setOverall(int position, int maximum) override;
    void setDetail(int position, int maximum) override;
    bool askWebLogin(TWebLogin &login) override;

    QLabel *lblDescription = nullptr;
    QLabel *lblDiver = nullptr;
    QPlainTextEdit *memProgress = nullptr;
    QProgressBar *sGauge_Overall = nullptr;
    QProgressBar *sGauge_Detail = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void FormCreate();
    QWidget *subBuildHeader();
    QWidget *subBuildDiverBar();
    void subRepaint();
    void subVersionRefused();

    foundation::Context &m_context;
    TSyncMode m_mode;
    std::function<void()> m_checkForUpdates;
};

// The description of the window's header for a mode.
QString fnSynchroniseDescription(TSyncMode mode);

} // namespace synchronise
