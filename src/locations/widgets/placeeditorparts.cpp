/*
 * Builds the pieces the place editors make their pages from: the diver's name for authorship, a
 * length cap for memos, a live hint under a name field, fixed and bold labels, and the sharing
 * page. Each helper parents its widgets to the widget the caller passes in. The connections use
 * the watched widget as context, so they last exactly as long as that widget.
 */
#include "placeeditorparts.h"

#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "locations/placenames.h"
#include "platform/dataset.h"
#include "platform/helptopics.h"
#include "platform_widgets/fittedlabel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace locations::editorparts {

namespace {

constexpr int sharingTopic = 13;

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // The left margin indents the note beneath the check box above it.
    label->setContentsMargins(22, 0, 0, 6);
    label->setStyleSheet(QStringLiteral("color: #4a5560;"));
    return label;
}

} // namespace

QString fnDiverName(const foundation::Context &context)
{
    const platform::DataSet *diver = context.frmData->qryDiver;
    // A diver query that is not open, or has no current record (recNo below 0), gives an empty
    // name.
    if (!diver->isOpen() || diver->recNo() < 0)
        return {};
    return diver->value(QStringLiteral("Diver_Name")).toString();
}

void subLimitLength(QPlainTextEdit *memo, int maxLength)
{
    // Runs after every change, including pastes. When the text exceeds maxLength, it is cut to its
    // first maxLength characters. The cursor goes back to its old position, or to the cut end if
    // it lay beyond. For example, with maxLength 10, a paste that makes 14 characters with the
    // cursor at 14 leaves 10 characters and the cursor at 10. setPlainText fires textChanged
    // again, but that call returns at once because the text now fits.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        QTextCursor cursor = memo->textCursor();
        const int position = std::min(cursor.position(), maxLength);
        memo->setPlainText(text.left(maxLength));
        cursor.setPosition(position);
        memo->setTextCursor(cursor);
    });
}

TNameHint::TNameHint(QLineEdit *field, Problem problem, QWidget *parent)
    : QLabel(parent), m_field(field), m_problem(std::move(problem))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setObjectName(field->objectName() + QStringLiteral("Hint"));
    connect(field, &QLineEdit::textChanged, this, &TNameHint::subShow);
    // Called once so the hint matches the field's starting text.
    subShow();
}

void TNameHint::subShow()
{
    const QString name = m_field->text();
    // An empty name is only reported when the diver saves it.
    const QString wrong = name.trimmed().isEmpty() ? QString() : m_problem(name);
    // With no problem the line shows the name's length text in grey; otherwise it shows the
    // problem text in red.
    setText(wrong.isEmpty() ? fnNameLengthText(name) : wrong);
    setStyleSheet(wrong.isEmpty() ? QStringLiteral("color: #4a5560;")
                                  : QStringLiteral("color: #b00020;"));
}

QLabel *fnFixedText(QWidget *parent)
{
    auto *label = new platform::TFittedLabel(parent);
    label->setWordWrap(true);
    return label;
}

QLabel *fnCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

SharingPage fnSharingPage(const QString &what, foundation::Context &context, QWidget *parent)
{
    SharingPage sharing;
    // Every widget is a child of the page, so whoever takes the page takes them all; the struct
    // only holds pointers.
    sharing.page = new QWidget(parent);
    auto *layout = new QVBoxLayout(sharing.page);
    sharing.chkPublish = new QCheckBox(
        QStringLiteral("I want to share this %1 with other divers").arg(what), sharing.page);
    sharing.lblPublishNote =
        note(QStringLiteral("Tick this check box if you want to share your details on this %1 "
                            "with other divers.")
                 .arg(what),
             sharing.page);
    sharing.chkPrivate = new QCheckBox(QStringLiteral("Ignore updates"), sharing.page);
    auto *privateNote = note(QStringLiteral("Tick checkbox if you don't want to receive any "
                                            "updates to this %1.")
                                 .arg(what),
                             sharing.page);
    auto *explanation = new QLabel(
        QStringLiteral("A %1 you share is reviewed by the Thalassix administrators. Once it is "
                       "approved, it is published on the Thalassix website and distributed to "
                       "all Thalassix users.")
            .arg(what),
        sharing.page);
    explanation->setWordWrap(true);
    auto *more = new QLabel(
        QStringLiteral("<a href=\"help\">Read more about sharing %1 information...</a>").arg(what),
        sharing.page);
    // The lambda holds context by reference, so the context must outlive the link label. Without a
    // help object the click does nothing.
    QObject::connect(more, &QLabel::linkActivated, more, [&context] {
        if (context.help)
            context.help->showTopic(sharingTopic);
    });
    layout->addWidget(sharing.chkPublish);
    layout->addWidget(sharing.lblPublishNote);
    layout->addWidget(sharing.chkPrivate);
    layout->addWidget(privateNote);
    layout->addWidget(explanation);
    layout->addWidget(more);
    layout->addStretch(1);
    return sharing;
}

} // namespace locations::editorparts
