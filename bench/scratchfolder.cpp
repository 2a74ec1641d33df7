#include "scratchfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bench {

ScratchFolder::ScratchFolder(const QString &benchmark)
    : m_path(QDir::tempPath() + QStringLiteral("/thalassix-bench/") + benchmark)
{
    QDir folder(m_path);
    m_valid = folder.removeRecursively() && QDir().mkpath(m_path);
}

ScratchFolder::~ScratchFolder()
{
    QDir(m_path).removeRecursively();
}

QString ScratchFolder::filePath(const QString &file) const
{
    return m_path + QLatin1Char('/') + file;
}

bool copyDatabase(const QString &from, const QString &to)
{
    const QString wal = from + QStringLiteral("-wal");
    return QFile::copy(from, to) &&
           (!QFileInfo::exists(wal) || QFile::copy(wal, to + QStringLiteral("-wal")));
}

} // namespace bench
