#pragma once

#include <QDialog>

class QSpinBox;
class QTabWidget;

namespace foundation {
struct Context;
}

namespace diver {

// Shows the program settings until the diver saves or cancels.
void EditSettings(foundation::Context &context);

// "Settings": where dive numbering starts and the bottom time logged before, bound to
// qryDiver, and how often to look for program updates, bound to qrySystem.
class TfrmSettings : public QDialog
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 10;

    explicit TfrmSettings(foundation::Context &context, QWidget *parent = nullptr);
    ~TfrmSettings() override;

    void cmdSaveClick();
    void cmdHelpClick();
    // Cancel, Esc and the title bar drop every change made in the window.
    void reject() override;

    QTabWidget *pages = nullptr;
    QSpinBox *txtDiver_First_Dive_Number = nullptr;
    QSpinBox *txtHours = nullptr;
    QSpinBox *txtMinutes = nullptr;
    QSpinBox *txtSystem_Web_Updates_Interval = nullptr;

private:
    void FormCreate();
    QWidget *subBuildDiveLogPage();
    QWidget *subBuildUpdatesPage();
    void subShowBottomTime();
    // A change of the hours or minutes is a change of the diver record.
    void subBottomTimeChanged();

    foundation::Context &m_context;
    int m_firstNumberAtOpening = 0;
};

} // namespace diver
