#include "servicereminders.h"

#include "foundation/context.h"
#include "foundation/dates.h"
#include "foundation/queries.h"
#include "platform/datecompletion.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"

#include <QLocale>

#include <cmath>

namespace equipment {

QString fnServiceReminderText(const QList<TServiceDue> &items)
{
    QString text =
        QStringLiteral("Reminder:\n\nYou have some equipment that is due for service.\n");
    for (const TServiceDue &item : items)
        text += QStringLiteral("\n%1: due %2")
                    .arg(item.name, platform::fnDateText(item.nextService, QLocale()));
    return text;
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

QList<TServiceDue> fnItemsDueForService(const QDate &today)
{
    QSqlQuery items = foundation::fnLocalRows(QStringLiteral(
        "SELECT Remind_Seq, Equipment_Next_Service, Equipment_Name FROM tblEquipment "
        "WHERE Remind_Seq > 0 AND Equipment_Next_Service > 0 "
        "ORDER BY Equipment_Next_Service, Equipment_Name COLLATE NOCASE"));
    QList<TServiceDue> due;
    while (items.next()) {
        const double nextService = items.value(1).toDouble();
        if (fnServiceDue(items.value(0).toInt(), nextService, today))
            due.append({items.value(2).toString(), platform::daytime::toDate(nextService)});
    }
    return due;
}

void subCheckServiceReminders(foundation::Context &context, const QDate &today)
{
    const QList<TServiceDue> due = fnItemsDueForService(today);
    if (!due.isEmpty())
        context.dialogs->message(fnServiceReminderText(due));
}

} // namespace equipment
