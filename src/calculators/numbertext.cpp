#include "numbertext.h"

#include <QLocale>

#include <cmath>

namespace calculators {

namespace {

// Beyond this a double no longer holds every whole number.
constexpr double largestExact = 9007199254740992.0;

} // namespace

QString fnNumberText(std::optional<double> value, int minDecimals, int maxDecimals)
{
    if (!value || !std::isfinite(*value))
        return {};
    const qint64 scale = qint64(std::llround(std::pow(10.0, maxDecimals)));
    // Rounded to a few more digits first, so that 2.675 held as 2.67499999... still
    // counts as the half it was typed as.
    const double scaled =
        std::round(QString::number(std::fabs(*value) * double(scale), 'f', 6).toDouble());
    if (scaled >= largestExact)
        return QString::number(*value, 'f', 0);
    const auto units = qint64(scaled);

    QString decimals = QString::number(units % scale).rightJustified(maxDecimals, QLatin1Char('0'));
    if (maxDecimals == 0)
        decimals.clear();
    while (decimals.size() > minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);

    QString text = QString::number(units / scale);
    if (!decimals.isEmpty())
        text += QLocale().decimalPoint() + decimals;
    // A value that rounds to zero shows no sign.
    if (*value < 0 && units > 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace calculators
