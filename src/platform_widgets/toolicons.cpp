#include "toolicons.h"

// Q_INIT_RESOURCE declares the registration function where it is used, so it must be
// used outside any namespace. The library is static, so its resources are registered
// by hand.
static void loadResources()
{
    Q_INIT_RESOURCE(toolicons);
}

namespace platform {

QIcon fnToolIcon(const QString &name)
{
    static const bool loaded = (loadResources(), true);
    Q_UNUSED(loaded);
    return QIcon(QStringLiteral(":/tools/icons/") + name + QStringLiteral(".svg"));
}

} // namespace platform
