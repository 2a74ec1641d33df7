#include "passwordfield.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace platform {

TPasswordField fnNewPasswordField(const char *editName)
{
    TPasswordField field{new QHBoxLayout, new QLineEdit, new QPushButton(QStringLiteral("Show"))};
    field.edit->setObjectName(QLatin1String(editName));
    field.edit->setReadOnly(true);
    field.edit->setEchoMode(QLineEdit::Password);
    field.cmdShow->setObjectName(QStringLiteral("cmdShowPassword"));
    field.cmdShow->setCheckable(true);
    field.cmdShow->setAutoDefault(false);
    QObject::connect(field.cmdShow, &QPushButton::toggled, field.edit,
                     [edit = field.edit, show = field.cmdShow](bool shown) {
                         edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
                         show->setText(shown ? QStringLiteral("Hide") : QStringLiteral("Show"));
                     });
    field.row->addWidget(field.edit, 1);
    field.row->addWidget(field.cmdShow);
    return field;
}

} // namespace platform
