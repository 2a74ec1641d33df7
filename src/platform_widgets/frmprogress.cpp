#include "frmprogress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace platform {

TfrmProgress::TfrmProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_lblTitle(new QLabel(this)), m_sGauge(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Please Wait..."));
    setFixedSize(354, 151);

    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setAlignment(Qt::AlignCenter);
    m_lblTitle->setWordWrap(true);

    m_sGauge->setObjectName(QStringLiteral("sGauge"));
    m_sGauge->setFixedSize(256, 16);
    m_sGauge->setFormat(QStringLiteral("%p%"));
    m_sGauge->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_lblTitle);
    layout->addWidget(m_sGauge, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void TfrmProgress::open(int maximum, const QString &title)
{
    m_sGauge->setRange(0, maximum);
    m_sGauge->setValue(0);
    m_lblTitle->setText(title);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint();
    QCoreApplication::processEvents();
}

void TfrmProgress::step()
{
    m_sGauge->setValue(m_sGauge->value() + 1);
    QCoreApplication::processEvents();
}

void TfrmProgress::close()
{
    hide();
    QCoreApplication::processEvents();
}

} // namespace platform
