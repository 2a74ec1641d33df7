#pragma once

#include <QLabel>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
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

// A line under a place-name field: how many of the characters a name may have it uses, or,
// in red, what is wrong with the name (`problem` of the text, empty when it is fine). The field
// itself takes any length, so nothing typed or pasted is cut; the save refuses what breaks the
// rules. The hint follows every change of the field's text, and subShow when what the problem
// depends on changes.
class TNameHint : public QLabel
{
public:
    using Problem = std::function<QString(const QString &name)>;
    TNameHint(QLineEdit *field, Problem problem, QWidget *parent);
    void subShow();

private:
    QLineEdit *m_field;
    Problem m_problem;
};

// A place's name or another value shown as fixed text: it folds and never widens the editor.
QLabel *fnFixedText(QWidget *parent);

// A bold field caption.
QLabel *fnCaption(const QString &text, QWidget *parent);

} // namespace locations::editorparts
