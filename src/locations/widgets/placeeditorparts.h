#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace foundation {
struct Context;
}

// Pieces shared by the location and region editors.
namespace locations::editorparts {

// The diver's full name, as the author of the places the diver makes.
QString fnDiverName(const foundation::Context &context);

// Keeps a memo bound to a text column within the column's width.
void subLimitLength(QPlainTextEdit *memo, int maxLength);

// The "Sharing" page: the share and ignore-updates boxes with their notes, what sharing
// means, and the link to the help topic on sharing. `what` is "region" or "dive site".
struct SharingPage
{
    QWidget *page = nullptr;
    QCheckBox *chkPublish = nullptr;
    QLabel *lblPublishNote = nullptr;
    QCheckBox *chkPrivate = nullptr;
};
SharingPage fnSharingPage(const QString &what, foundation::Context &context, QWidget *parent);

// A bold field caption.
QLabel *fnCaption(const QString &text, QWidget *parent);

} // namespace locations::editorparts
