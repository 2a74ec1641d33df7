#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace diver {

// The "Help", "Save" and "Cancel" row at the foot of the diver's windows: Save is the
// default button, Cancel rejects the window.
struct TDialogButtons
{
    QHBoxLayout *row;
    QPushButton *cmdHelp;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
};

TDialogButtons fnDialogButtons(QDialog *window);

} // namespace diver
