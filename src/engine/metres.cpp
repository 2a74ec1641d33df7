#include "metres.h"

#include <cmath>

namespace engine {

namespace {

struct WholeAndRest
{
    qint64 whole;
    qint64 rest; // 0 .. scale - 1
};

WholeAndRest split(qint64 value)
{
    qint64 whole = value / Metres::scale;
    qint64 rest = value % Metres::scale;
    if (rest < 0) {
        --whole;
        rest += Metres::scale;
    }
    return {whole, rest};
}

} // namespace

Metres Metres::fromValue(const QVariant &value)
{
    return Metres(std::llround(value.toDouble() * scale));
}

qint64 Metres::wholeMetresUp() const
{
    const WholeAndRest parts = split(m_value);
    return parts.rest > 0 ? parts.whole + 1 : parts.whole;
}

qint64 Metres::wholeMetresHalfEven() const
{
    const WholeAndRest parts = split(m_value);
    constexpr qint64 half = scale / 2;
    if (parts.rest > half || (parts.rest == half && parts.whole % 2 != 0))
        return parts.whole + 1;
    return parts.whole;
}

} // namespace engine
