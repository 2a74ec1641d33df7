#include "shellresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function where it is used, so it must be
// used outside any namespace.
static void loadResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace shell {

void subLoadShellResources()
{
    static const bool loaded = (loadResources(), true);
    Q_UNUSED(loaded);
}

} // namespace shell
