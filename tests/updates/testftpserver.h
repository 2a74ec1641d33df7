#pragma once

#include "updates/ftpdownload.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// An FTP server on a free loopback port (Debian's python3-pyftpdlib) serving the files of
// its own folder to one user, stopped with the object.
class TestFtpServer
{
public:
    TestFtpServer();
    ~TestFtpServer();

    bool ready() const { return m_port > 0; }
    QString why() const { return m_why; }

    // The folder it serves, and a source that logs in to it.
    QString folder() const { return m_dir.path(); }
    updates::TFtpSource source() const;

    void putFile(const QString &name, const QByteArray &content) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_why;
};
