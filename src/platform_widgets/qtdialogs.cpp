#include "qtdialogs.h"

#include <QMessageBox>

namespace platform {

namespace {

int showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    QMessageBox box(icon, QStringLiteral("Thalassix"), text, buttons, parent);
    return box.exec();
}

} // namespace

void QtDialogs::message(const QString &text)
{
    showBox(m_parent, QMessageBox::NoIcon, text);
}

void QtDialogs::warning(const QString &text)
{
    showBox(m_parent, QMessageBox::Warning, text);
}

void QtDialogs::error(const QString &text)
{
    showBox(m_parent, QMessageBox::Critical, text);
}

bool QtDialogs::question(const QString &text)
{
    return showBox(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace platform
