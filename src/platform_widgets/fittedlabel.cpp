#include "fittedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace platform {

namespace {

// The text in lines of at most `width`, laid out from the top; its height.
qreal layOut(QTextLayout &layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace

TFittedLabel::TFittedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QRect TFittedLabel::textRect(const QRect &contents) const
{
    return contents.adjusted(margin(), margin(), -margin(), -margin());
}

QSize TFittedLabel::minimumSizeHint() const
{
    // Room for "…" and one line; the rest of the text folds or is left out.
    const QSize frame = size() - textRect(contentsRect()).size();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")),
                 fontMetrics().height()) +
           frame;
}

bool TFittedLabel::hasHeightForWidth() const
{
    return wordWrap();
}

int TFittedLabel::heightForWidth(int width) const
{
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    const QSize frame = size() - textRect(contentsRect()).size();
    QTextLayout layout(text(), font());
    const qreal height = layOut(layout, width - frame.width());
    return std::max(int(std::ceil(height)), fontMetrics().height()) + frame.height();
}

bool TFittedLabel::isElided() const
{
    const QRect rect = textRect(contentsRect());
    return !wordWrap() && fontMetrics().horizontalAdvance(text()) > rect.width();
}

void TFittedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect rect = textRect(contentsRect());
    if (wordWrap()) {
        QTextLayout layout(text(), font());
        layOut(layout, rect.width());
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        layout.draw(&painter, rect.topLeft());
        return;
    }
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, rect.width());
    style()->drawItemText(&painter, rect, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

bool TFittedLabel::event(QEvent *event)
{
    // The whole of a text that does not fit, unless the label has a tool tip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace platform
