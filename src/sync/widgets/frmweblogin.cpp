/*
 * Builds a modal dialog that asks for a web login's user name and password and returns both
 * through login() once accepted. The OK button stays disabled until both fields hold text, so an
 * accepted dialog never yields an empty name or password.
 */
#include "frmweblogin.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace synchronise {

namespace {
// The most characters either field accepts, applied through setMaxLength.
constexpr int longestLogin = 100;
}

TfrmWebLogin::TfrmWebLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWebLogin"));
    setWindowTitle(QStringLiteral("Web Login"));
    auto *explanation = new QLabel(
        QStringLiteral("You are already registered on the internet logbook.\n"
                       "Please enter the user name (or your e-mail address) and the password "
                       "of your web login from the welcome message."));
    explanation->setWordWrap(true);
    txtLogin_Name = new QLineEdit;
    txtLogin_Name->setObjectName(QStringLiteral("txtLogin_Name"));
    txtLogin_Name->setMaxLength(longestLogin);
    txtLogin_Password = new QLineEdit;
    txtLogin_Password->setObjectName(QStringLiteral("txtLogin_Password"));
    txtLogin_Password->setMaxLength(longestLogin);
    txtLogin_Password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("User name or e-mail:"), txtLogin_Name);
    form->addRow(QStringLiteral("Password:"), txtLogin_Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK is enabled only when the name has a character other than white space and the password is
    // not empty; the password is not trimmed, so spaces in it count as text.
    const auto fill = [buttons, this] {
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(!txtLogin_Name->text().trimmed().isEmpty() &&
                         !txtLogin_Password->text().isEmpty());
    };
    connect(txtLogin_Name, &QLineEdit::textChanged, this, fill);
    connect(txtLogin_Password, &QLineEdit::textChanged, this, fill);
    // Run once here so that OK starts disabled while both fields are empty.
    fill();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

TWebLogin TfrmWebLogin::login() const
{
    // The name loses its surrounding spaces, so " diver7 " comes back as "diver7"; the password
    // comes back exactly as typed.
    return {txtLogin_Name->text().trimmed(), txtLogin_Password->text()};
}

} // namespace synchronise
