#include "servicereminders.h"

#include "foundation/context.h"
#include "foundation/dates.h"
#include "foundation/queries.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"

#include <cmath>

namespace equipment {

QString fnServiceReminderText()
{
    return QStringLiteral("Reminder:\n\nYou have some equipment that is due for service.");
}

QDate fnReminderLimit(int remindSeq, const QDate &today)
{
    const double day = platform::daytime::fromDate(today);
    switch (remindSeq) {
    case remindOneWeek:
        return platform::daytime::toDate(foundation::fnAddToDate(u'd', 7, day));
    case remindOneMonth:
        return platform::daytime::toDate(foundation::fnAddToDate(u'm', 1, day));
    default:
        return {};
    }
}

bool fnServiceDue(int remindSeq, double nextService, const QDate &today)
{
    const QDate limit = fnReminderLimit(remindSeq, today);
    if (!limit.isValid() || nextService <= 0)
        return false;
    // A date keeps no time part, but one typed elsewhere may: the day is what counts.
    return std::floor(nextService) <= platform::daytime::fromDate(limit);
}

bool fnAnyServiceDue(const QDate &today)
{
    QSqlQuery items = foundation::fnLocalRows(
        QStringLiteral("SELECT Remind_Seq, Equipment_Next_Service FROM tblEquipment "
                       "WHERE Remind_Seq > 0 AND Equipment_Next_Service > 0"));
    while (items.next())
        if (fnServiceDue(items.value(0).toInt(), items.value(1).toDouble(), today))
            return true;
    return false;
}

void subCheckServiceReminders(foundation::Context &context, const QDate &today)
{
    if (fnAnyServiceDue(today))
        context.dialogs->message(fnServiceReminderText());
}

} // namespace equipment
