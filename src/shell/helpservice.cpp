#include "helpservice.h"

#include "frmhelp.h"
#include "platform/paths.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace shell {

namespace {

// The nearest help context from the widget out to its window; -1 when there is none.
int helpContextOf(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const QVariant context = widget->property(platform::helpContextProperty);
        if (context.isValid())
            return context.toInt();
    }
    return -1;
}

// The collection that qhelpgenerator builds beside the help file.
QString collectionOf(const QString &helpFile)
{
    const QFileInfo file(helpFile);
    return file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".qhc");
}

} // namespace

QString fnHelpFile()
{
    return platform::programDataFolder() + QStringLiteral("/Thalassix.qch");
}

HelpService::HelpService(const QString &helpFile, QObject *parent)
    : QObject(parent), m_helpFile(helpFile)
{
}

HelpService::~HelpService()
{
    removeHook();
    closeAll();
}

bool HelpService::isAvailable() const
{
    return QFileInfo::exists(m_helpFile) && QFileInfo::exists(collectionOf(m_helpFile));
}

TfrmHelp *HelpService::window() const
{
    return m_window;
}

void HelpService::showTopic(int context)
{
    if (!isAvailable())
        return;
    if (!m_window)
        m_window = new TfrmHelp(collectionOf(m_helpFile));
    if (!m_window->showTopic(context))
        return;
    m_window->show();
    // A modal window blocks every window but its own: the help it asks for is made its
    // own, so that the diver can read and click in it while that window stays open.
    const QWidget *modal = QApplication::activeModalWidget();
    m_window->windowHandle()->setTransientParent(modal ? modal->windowHandle() : nullptr);
    m_window->raise();
    m_window->activateWindow();
}

void HelpService::installHook()
{
    qApp->installEventFilter(this);
}

void HelpService::removeHook()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void HelpService::closeAll()
{
    delete m_window;
}

bool HelpService::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::HelpContents))
        return false;
    const int context = helpContextOf(static_cast<QWidget *>(watched));
    if (context < 0)
        return false;
    showTopic(context);
    return true;
}

} // namespace shell
