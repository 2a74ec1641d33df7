#pragma once

#include <QWidget>

class QLabel;

namespace shell {

// The status bar of the main window: a gradient panel with a thin line at its top,
// holding one grey line of text.
class TStatusPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TStatusPanel(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    // A link at the right end of the bar, beside the line of text.
    QLabel *addLink(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
};

} // namespace shell
