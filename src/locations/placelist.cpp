/*
 * Gives TPlaceList::SortByName its name order through the platform's name collation.
 */
#include "placelist.h"

#include "platform/collation.h"

namespace locations {

bool fnNameLess(const QString &a, const QString &b)
{
    return platform::fnCompareNames(a, b) < 0;
}

} // namespace locations
