#include "reportederrors.h"

#include "dberror.h"
#include "dialogs.h"
#include "errorreport.h"

namespace platform {

bool fnReportingErrors(Dialogs &dialogs, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        dialogs.error(fnUnhandledErrorText(e));
        return false;
    }
}

} // namespace platform
