#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

// thalassix-web itself on a free loopback port, with what it writes to stderr kept in a file.
namespace webtest {

class SiteProcess
{
public:
    // webString: the site's database login (THALASSIX_WEB_CENTRAL).
    explicit SiteProcess(const QString &webString, const QStringList &arguments = {});
    ~SiteProcess();

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }

    // Peak and present resident memory from /proc, in kilobytes.
    qint64 peakKilobytes() const { return statusKilobytes("VmHWM:"); }
    qint64 residentKilobytes() const { return statusKilobytes("VmRSS:"); }

    // Stops the site (as SIGTERM does) and returns all it wrote to stderr.
    QByteArray stopAndReadLog();

private:
    qint64 statusKilobytes(const QByteArray &field) const;

    QTemporaryFile m_log;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace webtest
