#include "dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace equipment {

TDialogButtons fnDialogButtons(QDialog *dialog)
{
    auto *bar = new QWidget(dialog);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 0);
    const auto button = [bar](const char *name, const char *caption) {
        auto *push = new QPushButton(QLatin1String(caption), bar);
        push->setObjectName(QLatin1String(name));
        push->setAutoDefault(false);
        return push;
    };
    TDialogButtons buttons{bar, button("cmdHelp", "Help"), button("cmdSave", "Save"),
                           button("cmdCancel", "Cancel")};
    buttons.save->setDefault(true);
    row->addWidget(buttons.help);
    row->addStretch(1);
    row->addWidget(buttons.save);
    row->addWidget(buttons.cancel);
    return buttons;
}

} // namespace equipment
