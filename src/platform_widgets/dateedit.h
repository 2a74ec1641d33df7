#pragma once

#include "platform/datecompletion.h"

#include <QDate>
#include <QLineEdit>
#include <QPixmap>

namespace platform {

// A date editor without a time part that may stay empty. The diver types a date as the
// locale writes it, completed from today ("5" is the 5th of this month), or as an ISO
// date, or picks one from the calendar. A text that makes no real date (letters, a 31st
// of February), or a date later than the editor allows, stays as typed and the editor
// says at itself what is wrong with it; the date it holds does not change.
class TDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // Invalid when the editor is empty.
    QDate date() const { return m_date; }
    // Shows a date, or nothing for an invalid one; the diver changed nothing. Showing the
    // date it already holds keeps a text being corrected.
    void setDate(const QDate &date);

    // Refuses dates after today with this text.
    void setRefusedFuture(const QString &text) { m_futureText = text; }

    // Reads what the diver typed: a real date, shown again in full, nothing for an empty
    // text, or the problem, kept at the editor with the text.
    void subValidate();
    void subPickDate();

    // What the editor cannot take of its text; empty when it holds what it shows.
    QString problem() const { return m_problem; }

Q_SIGNALS:
    // The diver typed or picked another date, or emptied the editor (an invalid date).
    void dateEdited(const QDate &date);

private:
    void subTake(const QDate &date);
    void subShowProblem(const QString &problem);

    TDateFormat m_format;
    QDate m_date;
    QString m_futureText;
    QString m_problem;
    QAction *m_warning = nullptr;
};

// Reads the date typed into the window's focused date editor, if any: a command that does
// not take the focus (a tool-bar button) then sees the date the diver sees.
void subFinishDateTyping(QWidget *window);

// Whether every date editor of the window holds what it shows. Otherwise the first one
// that does not takes the focus and tells its problem again; a save then stops.
bool fnDatesReadable(QWidget *window);

// The button of a date editor that opens the calendar, 16 by 16.
QPixmap fnCalendarPicture();

} // namespace platform
