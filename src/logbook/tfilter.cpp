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
    if (filter.IsFiltered && !filter.FilterExpression.isEmpty())
        logbook.setFilter(filter.FilterExpression.column, filter.FilterExpression.value);
    else
        logbook.clearFilter();
    logbook.open();
}

} // namespace logbook
