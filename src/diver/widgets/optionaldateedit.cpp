#include "optionaldateedit.h"

#include "platform/datecompletion.h"
#include "platform/daytime.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>

namespace diver {

namespace {

// Turns the calendar of an empty date to the present month as it opens.
class TEmptyDateCalendar : public QObject
{
public:
    explicit TEmptyDateCalendar(QDateEdit *edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_edit->date() == m_edit->minimumDate()) {
            const QDate today = QDate::currentDate();
            static_cast<QCalendarWidget *>(watched)->setCurrentPage(today.year(), today.month());
        }
        return false;
    }

private:
    QDateEdit *m_edit;
};

} // namespace

void subMakeOptionalDate(QDateEdit *edit)
{
    edit->setMinimumDate(platform::daytime::toDate(0));
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(platform::fnDateEditFormat(QLocale()));
    edit->calendarWidget()->installEventFilter(new TEmptyDateCalendar(edit));
}

} // namespace diver
