#include "tapplication.h"

#include "platform/errorreport.h"

#include <cstdio>

namespace platform {

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        report(fnUnhandledErrorText(error));
    } catch (...) {
        report(QStringLiteral("Thalassix could not finish what you asked because of an "
                              "unexpected error."));
    }
    return false;
}

void TApplication::report(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    // An error raised while the message box of an earlier one is up is told on the
    // standard error stream only, so that boxes never pile up.
    if (!m_report || m_reporting)
        return;
    m_reporting = true;
    try {
        m_report(text);
    } catch (...) {
    }
    m_reporting = false;
}

} // namespace platform
