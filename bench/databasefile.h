#pragma once

#include <QString>

namespace bench {

// A database file open as a named connection for the life of the object, in the
// journal mode the program uses.
class DatabaseFile
{
public:
    DatabaseFile(const QString &connection, const QString &path);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile &) = delete;
    DatabaseFile &operator=(const DatabaseFile &) = delete;

    QString journalMode() const;

private:
    QString m_connection;
};

} // namespace bench
