#pragma once

#include <QString>

namespace bench {

// A folder for the copies a benchmark works on, under the temporary folder. A run that
// is killed cannot remove its copies, so each run first empties what an earlier run of
// the same benchmark left there.
class ScratchFolder
{
public:
    explicit ScratchFolder(const QString &benchmark);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    QString filePath(const QString &file) const;

private:
    QString m_path;
    bool m_valid = false;
};

// Copies the database `from`, with its write-ahead log when there is one, to `to`.
bool copyDatabase(const QString &from, const QString &to);

} // namespace bench
