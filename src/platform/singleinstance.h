#pragma once

#include <QLockFile>
#include <QString>

namespace platform {

// One running instance per user: a lock file in the user's runtime folder, held for
// the life of this object. A lock left behind by a dead process is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);

    // False at once when another live instance holds the lock.
    bool tryAcquire();

private:
    QLockFile m_lock;
};

// The lock name of a copy running on a logbook data folder: the same for every spelling of
// the folder, and short enough for a socket path.
QString fnDataFolderLockName(const QString &dataFolder);

} // namespace platform
