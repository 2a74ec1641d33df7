#pragma once

#include <QString>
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
