#pragma once

#include <QApplication>
#include <functional>

namespace platform {

// The program's application object. An error that escapes a window's handler ends
// that handler only: it is shown to the diver here and the event loop goes on.
class TApplication : public QApplication
{
public:
    using ErrorReporter = std::function<void(const QString &text)>;

    TApplication(int &argc, char **argv);

    // Until a reporter is set, errors go to the standard error stream.
    void setErrorReporter(ErrorReporter reporter) { m_report = std::move(reporter); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void report(const QString &text);

    ErrorReporter m_report;
    bool m_reporting = false;
};

} // namespace platform
