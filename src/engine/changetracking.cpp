#include "changetracking.h"

#include "foundation/queries.h"
#include "localstatements.h"

#include <cmath>

namespace engine {

void subStampTable(const QString &tableName, double time)
{
    foundation::fnLocalRows(QStringLiteral("UPDATE tblSynchronise SET Change_DateTime = :time "
                                           "WHERE Synchronise_Table_Name = :table"),
                            {{QStringLiteral("time"), time}, {QStringLiteral("table"), tableName}});
}

int fnCompareTimes(double a, double b)
{
    // Change times are stored to the millisecond.
    const qint64 difference = std::llround((b - a) * 86400000.0);
    if (std::llabs(difference) <= 1000)
        return 0;
    return difference > 0 ? 1 : -1;
}

} // namespace engine
