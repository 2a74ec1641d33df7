/*
 * SiteProcess starts the site program on port 0 with the database login in its environment and its
 * stderr sent to a temporary file, then reads stdout until the line giving the port it listens on.
 * stopAndReadLog stops it, with SIGTERM first and a kill if needed, and returns that file; the
 * destructor calls it too. statusKilobytes reads the running process's memory figures from /proc.
 */
#include "siteprocess.h"

#include <QFile>
#include <QRegularExpression>

namespace webtest {

SiteProcess::SiteProcess(const QString &webString, const QStringList &arguments)
{
    // Without a log file nothing is started and the port stays 0, so started() is false.
    if (!m_log.open())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("THALASSIX_WEB_CENTRAL"), webString);
    m_process.setProcessEnvironment(environment);
    m_process.setStandardErrorFile(m_log.fileName());
    m_process.start(QStringLiteral(THALASSIX_WEB_PROGRAM),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    static const QRegularExpression address(QStringLiteral("on http://127.0.0.1:(\\d+)/"));
    // Each chunk of stdout is matched on its own; the loop ends with port 0 when 10 seconds pass
    // without output or the process ends.
    while (m_process.waitForReadyRead(10000)) {
        const QRegularExpressionMatch match =
            address.match(QString::fromUtf8(m_process.readAllStandardOutput()));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            break;
        }
    }
}

SiteProcess::~SiteProcess()
{
    stopAndReadLog();
}

QByteArray SiteProcess::stopAndReadLog()
{
    // Gives the site 20 seconds to finish after SIGTERM before killing it, then waits up to 5
    // more.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(20000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    QFile log(m_log.fileName());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// Takes the first number after the field: "VmRSS:    5120 kB" gives 5120. Gives -1 when the status
// file cannot be read or has no such line.
qint64 SiteProcess::statusKilobytes(const QByteArray &field) const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace webtest
