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

} // namespace platform
