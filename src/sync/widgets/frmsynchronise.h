#pragma once

#include "sync/syncsteps.h"

#include <QDialog>

#include <functional>

class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace foundation {
struct Context;
}

namespace synchronise {

// Opens the synchronisation window in a mode until it closes. `checkForUpdates` is the
// interactive update check that the version gate offers; `askWhoYouAre` asks a diver who
// has not given a name yet for it (true when given).
void ShowSynchronise(foundation::Context &context, TSyncMode mode,
                     const std::function<void()> &checkForUpdates,
                     const std::function<bool()> &askWhoYouAre);

// "Synchronise": one run with the internet logbook, its progress list and gauges.
class TfrmSynchronise : public QDialog, public TSyncView, public TSyncPrompts
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 11;

    TfrmSynchronise(foundation::Context &context, TSyncMode mode,
                    std::function<void()> checkForUpdates, std::function<bool()> askWhoYouAre = {},
                    QWidget *parent = nullptr);
    ~TfrmSynchronise() override;

    // Runs the synchronisation; when it reaches "All Done!" the window shows its summary
    // and Cancel becomes Close.
    void cmdOKClick();
    void cmdHelpClick();

    void addLine(const QString &text) override;
    void appendText(const QString &text) override;
    void setOverall(int position, int maximum) override;
    void setDetail(int position, int maximum) override;
    bool askWebLogin(TWebLogin &login) override;
    bool askWhoYouAre() override;

    QLabel *lblDescription = nullptr;
    QLabel *lblDiver = nullptr;
    QPlainTextEdit *memProgress = nullptr;
    QProgressBar *sGauge_Overall = nullptr;
    QProgressBar *sGauge_Detail = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    // The summary of a completed run; for a new diver with the web login.
    QGroupBox *grpSummary = nullptr;
    QLineEdit *txtLogin_Username = nullptr;
    QLineEdit *txtLogin_Password = nullptr;
    QPushButton *cmdShowPassword = nullptr;
    QPushButton *cmdCopyPassword = nullptr;
    QLabel *lblWebSite = nullptr;
    QLabel *lblWelcome = nullptr;

private:
    void FormCreate();
    QWidget *subBuildHeader();
    QWidget *subBuildDiverBar();
    QString fnDiverName() const;
    void subRepaint();
    void subVersionRefused();
    void subShowSummary();
    void subAddNewLogin(QFormLayout *form, const TNewLogin &login);

    foundation::Context &m_context;
    TSyncMode m_mode;
    std::function<void()> m_checkForUpdates;
    std::function<bool()> m_askWhoYouAre;
    QWidget *m_progressPart = nullptr;
};

// The description of the window's header for a mode.
QString fnSynchroniseDescription(TSyncMode mode);

} // namespace synchronise
