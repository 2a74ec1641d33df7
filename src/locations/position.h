#pragma once

#include <QString>
#include <QValidator>

namespace locations {

enum class PositionAxis { Latitude, Longitude };

// What is wrong with a dive site's position as typed, in a few words for the note beside
// its field; empty when the text is a position or empty. A position is written
// degrees°minutes'seconds" and the hemisphere, for example 32°03'34.11"S and
// 115°48'20.31"E: minutes and seconds of two digits and under 60, the seconds with up to
// two decimals, a latitude at most 90° and a longitude at most 180°.
QString fnPositionProblem(const QString &text, PositionAxis axis);

// Lets the diver type anything into a position field, so that no key is ever dropped;
// the signs that no keyboard has are typed as d or * (degrees) and two apostrophes
// (seconds) and become those signs at once. A text that is not a position yet is
// Intermediate, for the note beside the field to say why.
class TPositionTyping : public QValidator
{
public:
    TPositionTyping(PositionAxis axis, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    PositionAxis m_axis;
};

} // namespace locations
