#pragma once

#include "platform/dialogs.h"

class QWidget;

namespace platform {

// Real message boxes titled "Thalassix", over the given parent window.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *parent = nullptr) : m_parent(parent) {}

    void message(const QString &text) override;
    void warning(const QString &text) override;
    void error(const QString &text) override;
    bool question(const QString &text) override;

private:
    QWidget *m_parent;
};

} // namespace platform
