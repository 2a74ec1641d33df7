#include "timeedit.h"

#include <QEvent>
#include <QLineEdit>

namespace platform {

TTimeEdit::TTimeEdit(QWidget *parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
    setAlignment(Qt::AlignRight);
    // Clicks land on the editor's text field, not on the spin box itself.
    lineEdit()->installEventFilter(this);
}

bool TTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The press has placed the cursor; a drag that selected text keeps its selection.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        !lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
    return QTimeEdit::eventFilter(watched, event);
}

} // namespace platform
