#pragma once

#include "sync/syncsteps.h"

#include <QDialog>

class QLineEdit;

namespace synchronise {

// Asks a known diver on a new computer for the web login of the welcome message. The
// password is typed hidden and kept only for the call that exchanges it.
class TfrmWebLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmWebLogin(QWidget *parent = nullptr);

    TWebLogin login() const;

    QLineEdit *txtLogin_Name = nullptr;
    QLineEdit *txtLogin_Password = nullptr;
};

} // namespace synchronise
