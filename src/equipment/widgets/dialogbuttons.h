#pragma once

class QDialog;
class QPushButton;
class QWidget;

namespace equipment {

// The bottom bar of the equipment dialogs: "Help" on the left, "Save" (the default button)
// and "Cancel" on the right.
struct TDialogButtons
{
    QWidget *bar;
    QPushButton *help;
    QPushButton *save;
    QPushButton *cancel;
};

TDialogButtons fnDialogButtons(QDialog *dialog);

} // namespace equipment
