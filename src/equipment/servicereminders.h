#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace foundation {
struct Context;
}

// The service reminder: at every start the diver is told once when an item with a
// reminder choice is due for service.
namespace equipment {

inline constexpr int remindOneWeek = 1;
inline constexpr int remindOneMonth = 2;

// An item that is due for service, as the reminder names it.
struct TServiceDue
{
    QString name;
    QDate nextService;
};

// The reminder message, naming each item with its next-service date.
QString fnServiceReminderText(const QList<TServiceDue> &items);

// The last next-service date that is due on `today` under a reminder choice (a week or a
// calendar month ahead); an invalid date for a choice that never reminds.
QDate fnReminderLimit(int remindSeq, const QDate &today);

// Whether an item with this reminder choice and next-service date (a day number, 0 or
// less for none) is due for service on `today`, overdue ones included.
bool fnServiceDue(int remindSeq, double nextService, const QDate &today);

// The items of the logbook due for service on `today`, the earliest first.
QList<TServiceDue> fnItemsDueForService(const QDate &today);

// Shows the reminder when an item is due: one message at most, changing nothing.
void subCheckServiceReminders(foundation::Context &context,
                              const QDate &today = QDate::currentDate());

} // namespace equipment
