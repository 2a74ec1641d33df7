/*
 * Builds the Help, Save and Cancel row that the diver's dialogs share and returns the layout with
 * its three buttons. The buttons are parented to the window, but the row layout has no parent, so
 * the caller must add it to its own layout. Only Cancel is connected here; the caller connects
 * Save and Help.
 */
#include "dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace diver {

TDialogButtons fnDialogButtons(QDialog *window)
{
    TDialogButtons buttons{new QHBoxLayout, new QPushButton(QStringLiteral("Help"), window),
                           new QPushButton(QStringLiteral("Save"), window),
                           new QPushButton(QStringLiteral("Cancel"), window)};
    buttons.cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    buttons.cmdOK->setObjectName(QStringLiteral("cmdOK"));
    buttons.cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons.cmdOK->setDefault(true);
    // With auto-default off, giving Help or Cancel the focus does not move the Enter key to them,
    // so Enter keeps pressing Save.
    buttons.cmdHelp->setAutoDefault(false);
    buttons.cmdCancel->setAutoDefault(false);
    buttons.row->addWidget(buttons.cmdHelp);
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.cmdOK);
    buttons.row->addWidget(buttons.cmdCancel);
    QObject::connect(buttons.cmdCancel, &QPushButton::clicked, window, &QDialog::reject);
    return buttons;
}

} // namespace diver
