#include "statuspanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace shell {

TStatusPanel::TStatusPanel(QWidget *parent) : QWidget(parent), m_label(new QLabel(this))
{
    m_label->setObjectName(QStringLiteral("lblStatusBar"));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor(90, 90, 90));
    m_label->setPalette(palette);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 1, 8, 0);
    layout->addWidget(m_label, 1);
}

QLabel *TStatusPanel::addLink(const QString &text)
{
    auto *link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), this);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    layout()->addWidget(link);
    return link;
}

void TStatusPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(236, 236, 236));
    gradient.setColorAt(1, QColor(196, 196, 196));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(150, 150, 150));
    painter.drawLine(0, 0, width(), 0);
}

} // namespace shell
