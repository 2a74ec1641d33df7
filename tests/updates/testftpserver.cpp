/*
 * Runs a throwaway FTP server for the update tests. The constructor starts python3 with an inline
 * pyftpdlib script, passing the user name and served folder as arguments and the password on
 * standard input, then reads the port the script prints. ready() is true only once a positive port
 * was read, and why() holds the reason when it was not. putFile writes into the updates subfolder
 * that source() logs in to, and the destructor kills the process.
 */
#include "testftpserver.h"

#include <QDir>
#include <QFile>

namespace {

const QString user = QStringLiteral("diver");
const QString password = QStringLiteral("test-only-secret");

// Binds port 0 so that the system picks a free one, and prints it once it listens.
const char *serverScript = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(sys.argv[1], sys.stdin.readline().rstrip("\n"), sys.argv[2], perm="elr")
FTPHandler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.address[1], flush=True)
server.serve_forever()
)";

} // namespace

TestFtpServer::TestFtpServer()
{
    // The script reads the user as sys.argv[1] and the temporary folder as sys.argv[2], which
    // becomes that user's home with list and read rights only.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(serverScript), user, m_dir.path()});
    if (!m_process.waitForStarted()) {
        m_why = QStringLiteral("python3 cannot be started");
        return;
    }
    // The password travels over stdin instead of the command line; closing the write channel lets
    // the script's readline return.
    m_process.write((password + u'\n').toUtf8());
    m_process.closeWriteChannel();
    // The first output line is the port; if none comes within 10 seconds, stderr says why, for
    // example a missing pyftpdlib module.
    if (!m_process.waitForReadyRead(10000)) {
        m_why = QStringLiteral("python3-pyftpdlib did not start: ") +
                QString::fromUtf8(m_process.readAllStandardError());
        return;
    }
    // Output that is not a number gives 0, which leaves ready() false.
    m_port = m_process.readLine().trimmed().toInt();
}

TestFtpServer::~TestFtpServer()
{
    m_process.kill();
    m_process.waitForFinished();
}

updates::TFtpSource TestFtpServer::source() const
{
    return {QStringLiteral("127.0.0.1:%1").arg(m_port), user, password, QStringLiteral("/updates")};
}

void TestFtpServer::putFile(const QString &name, const QByteArray &content) const
{
    QDir(m_dir.path()).mkpath(QStringLiteral("updates"));
    QFile file(m_dir.filePath(QStringLiteral("updates/") + name));
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}
