#pragma once

#include <QLabel>
#include <QStringList>
#include <QTimer>

class QGraphicsOpacityEffect;
class QSequentialAnimationGroup;

namespace shell {

// Shows its lines one after another, each for the same time, in a loop; the text fades
// out and the next one fades in.
class TFadingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TFadingLabel(QWidget *parent = nullptr);

    void setLines(const QStringList &lines, int millisecondsEach);
    int currentLine() const { return m_current; }

private:
    QStringList m_lines;
    int m_current = 0;
    QTimer m_timer;
    QGraphicsOpacityEffect *m_opacity;
    QSequentialAnimationGroup *m_fade;
};

} // namespace shell
