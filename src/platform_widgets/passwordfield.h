#pragma once

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace platform {

// A read-only password, hidden until its Show button is pressed (it then reads Hide), so
// that it is not read over the diver's shoulder.
struct TPasswordField
{
    QHBoxLayout *row;
    QLineEdit *edit;
    QPushButton *cmdShow;
};

TPasswordField fnNewPasswordField(const char *editName);

} // namespace platform
