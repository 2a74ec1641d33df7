#include "fadinglabel.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace shell {

namespace {

constexpr int fadeMilliseconds = 300;

QPropertyAnimation *opacityAnimation(QGraphicsOpacityEffect *effect, qreal from, qreal to)
{
    auto *animation = new QPropertyAnimation(effect, "opacity");
    animation->setDuration(fadeMilliseconds);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}

} // namespace

TFadingLabel::TFadingLabel(QWidget *parent)
    : QLabel(parent), m_opacity(new QGraphicsOpacityEffect(this)),
      m_fade(new QSequentialAnimationGroup(this))
{
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);

    QPropertyAnimation *fadeOut = opacityAnimation(m_opacity, 1.0, 0.0);
    m_fade->addAnimation(fadeOut);
    m_fade->addAnimation(opacityAnimation(m_opacity, 0.0, 1.0));
    connect(fadeOut, &QAbstractAnimation::finished, this, [this] {
        m_current = (m_current + 1) % int(m_lines.size());
        setText(m_lines.at(m_current));
    });
    connect(&m_timer, &QTimer::timeout, m_fade, [this] { m_fade->start(); });
}

void TFadingLabel::setLines(const QStringList &lines, int millisecondsEach)
{
    m_lines = lines;
    m_current = 0;
    m_timer.stop();
    setText(m_lines.value(0));
    if (m_lines.size() > 1)
        m_timer.start(millisecondsEach);
}

} // namespace shell
