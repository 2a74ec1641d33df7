#pragma once

#include "platform/datecompletion.h"

#include <QDate>
#include <QLineEdit>
#include <QPixmap>

namespace platform {

// A date editor without a time part that may stay empty. The diver types a date as the
// locale writes it, completed from today ("5" is the 5th of this month), or picks one from
// the calendar. Leaving the editor with a text that makes no real date (letters, a 31st
// of February) empties it.
class TDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // Invalid when the editor is empty.
    QDate date() const { return m_date; }
    // Shows a date, or nothing for an invalid one; the diver changed nothing.
    void setDate(const QDate &date);

    // Reads what the diver typed: a real date, shown again in full, or nothing.
    void subValidate();
    void subPickDate();

Q_SIGNALS:
    // The diver typed or picked another date, or emptied the editor (an invalid date).
    void dateEdited(const QDate &date);

private:
    void subTake(const QDate &date);

    TDateFormat m_format;
    QDate m_date;
};

// Reads the date typed into the window's focused date editor, if any: a command that does
// not take the focus (a tool-bar button) then sees the date the diver sees.
void subFinishDateTyping(QWidget *window);

// The button of a date editor that opens the calendar, 16 by 16.
QPixmap fnCalendarPicture();

} // namespace platform
