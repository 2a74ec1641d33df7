/*
 * A set counts as having pending changes while it is in Edit or Insert state, and only then is
 * cancel called.
 */
#include "pendingchanges.h"

#include "platform/dataset.h"

namespace diver {

bool fnIsEditing(const platform::DataSet &set)
{
    return set.state() == platform::DataSet::State::Edit ||
           set.state() == platform::DataSet::State::Insert;
}

void subDiscardChanges(platform::DataSet &set)
{
    if (fnIsEditing(set))
        set.cancel();
}

} // namespace diver
