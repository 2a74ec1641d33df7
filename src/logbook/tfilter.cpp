#include "tfilter.h"

#include "platform/dataset.h"

namespace logbook {

std::shared_ptr<TFilter> fnNewSearchFilter()
{
    auto filter = std::make_shared<TFilter>();
    filter->IsFiltered = true;
    return filter;
}

void subApplyFilter(platform::DataSet &logbook, const TFilter &filter)
{
    logbook.close();
    const FilterCondition &condition = filter.FilterExpression;
    if (filter.IsFiltered && condition.range)
        logbook.setRangeFilter(condition.column, condition.range->first, condition.range->second);
    else if (filter.IsFiltered && !condition.isEmpty())
        logbook.setFilter(condition.column, condition.value);
    else
        logbook.clearFilter();
    logbook.open();
}

} // namespace logbook
