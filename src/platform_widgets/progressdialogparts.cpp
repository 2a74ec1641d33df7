#include "progressdialogparts.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace platform {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    restore();
}

void BusyCursor::restore()
{
    if (m_busy)
        QApplication::restoreOverrideCursor();
    m_busy = false;
}

QProgressBar *newPercentGauge(const char *name)
{
    auto *gauge = new QProgressBar;
    gauge->setObjectName(QLatin1String(name));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setFormat(QStringLiteral("%p%"));
    return gauge;
}

QWidget *newWhiteHeader(const QString &title, QLabel *description)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("panHeader"));
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(white);
    auto *titleLabel = new QLabel(title);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    titleLabel->setFont(bold);
    description->setWordWrap(true);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(titleLabel);
    layout->addWidget(description);
    return header;
}

} // namespace platform
