#include "reportederrors.h"

#include "platform/dberror.h"
#include "platform/dialogs.h"

namespace diver {

bool fnReportingErrors(platform::Dialogs &dialogs, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const platform::DbError &e) {
        dialogs.error(e.message());
        return false;
    }
}

} // namespace diver
