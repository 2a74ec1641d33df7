#pragma once

#include <QLabel>

namespace platform {

// A label of plain text that never widens its window, whatever the text (a place name may be a
// single word of fifty letters). On one line it ends a text that does not fit with "…" and
// shows the whole text as its tool tip; with word wrap it breaks lines between words, and
// inside a word longer than a line.
class TFittedLabel : public QLabel
{
public:
    explicit TFittedLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // Whether the label shows less than its whole text.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect textRect(const QRect &contents) const;
};

} // namespace platform
