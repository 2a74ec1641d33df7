#pragma once

#include <QVariant>
#include <QtGlobal>

#include <compare>

namespace engine {

// A depth in metres as an exact decimal with four fraction digits, so that rounding
// to whole metres never depends on how a binary float happens to store 12.01.
class Metres
{
public:
    static constexpr qint64 scale = 10000;

    constexpr Metres() = default;
    static constexpr Metres fromTenThousandths(qint64 value) { return Metres(value); }
    static constexpr Metres fromWhole(qint64 metres) { return Metres(metres * scale); }
    // A depth as stored in the database; an empty value is 0.
    static Metres fromValue(const QVariant &value);

    constexpr qint64 tenThousandths() const { return m_value; }
    double toDouble() const { return double(m_value) / scale; }

    // The next whole metre up; a whole number stays as it is.
    qint64 wholeMetresUp() const;
    // The nearest whole metre, halves to the even neighbour.
    qint64 wholeMetresHalfEven() const;

    friend constexpr auto operator<=>(Metres, Metres) = default;

private:
    constexpr explicit Metres(qint64 value) : m_value(value) {}

    qint64 m_value = 0;
};

} // namespace engine
