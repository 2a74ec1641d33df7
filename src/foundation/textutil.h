#pragma once

#include <QChar>
#include <QString>

namespace foundation {

// "2hrs 5min", "1hr 0min", "59min"; empty for no time when blankWhenZero is set.
QString fnMinutesText(int minutes, bool blankWhenZero);

// Replaces every occurrence of find. A replacement that contains find does not
// loop, and a bell character (code 7) already in the text is replaced as well.
QString fnReplaceAll(const QString &text, const QString &find, const QString &replacement);

// The last n characters, or the whole text when it is not longer than n.
QString fnRightText(const QString &text, int n);

// Characters as the internet logbook counts them: a pair of UTF-16 surrogates is one.
qsizetype fnCharacterCount(const QString &text);

// "Dive 12 of 2024-05-01": a dive as the diver is told of it; "The dive" without a number,
// and no date when it has none (0).
QString fnDiveLabel(int diveNumber, double date);

// The text right-aligned to width with fill in front; cut to its last width
// characters when longer.
QString fnPadLeft(const QString &text, int width, QChar fill);

} // namespace foundation
