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
    QVector<platform::DataSet::FilterTerm> terms;
    if (filter.IsFiltered && !filter.FilterExpression.isEmpty())
        for (const FilterCondition &condition :
             QVector<FilterCondition>{filter.FilterExpression} + filter.Within)
            terms.append(
                {condition.column,
                 condition.range ? QVariant(condition.range->first) : QVariant(condition.value),
                 condition.range ? QVariant(condition.range->second) : QVariant()});
    logbook.setFilterTerms(terms);
    logbook.open();
}

} // namespace logbook
