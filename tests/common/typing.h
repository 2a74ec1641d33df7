#pragma once

#include "platform/datecompletion.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Types text as the keyboard does: key by key, or as one composed input where the
// keyboard has no key for a character.
inline void typeText(QWidget *editor, const QString &text)
{
    bool keys = true;
    for (QChar c : text)
        keys = keys && c.unicode() < 0x80;
    if (keys)
        QTest::keyClicks(editor, text);
    else
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, text, Qt::NoModifier);
}

// The date as the diver types it in this locale, day, month and year in the locale's order;
// any numbers, so that dates that do not exist can be typed too.
inline QString typedDate(int day, int month, int year)
{
    const platform::TDateFormat format = platform::fnDateFormat(QLocale());
    QStringList parts;
    for (const QString &piece : format.pieces)
        parts.append(QString::number(piece.startsWith(QLatin1Char('D'))   ? day
                                     : piece.startsWith(QLatin1Char('M')) ? month
                                                                          : year));
    return parts.join(format.separator);
}
