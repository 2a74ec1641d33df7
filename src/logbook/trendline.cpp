#include "trendline.h"

#include "engine/rounding.h"

namespace logbook {

using engine::fnRoundHalfEven;

TTrendLine fnTrendLine(int average, int consumption, int scaleTop, int scaleHeight)
{
    TTrendLine line;
    if (average == 0 || consumption == 0)
        return line;
    line.visible = true;
    const int quarterMark = scaleTop + fnRoundHalfEven(scaleHeight * 0.25);
    const int halfScale = fnRoundHalfEven(scaleHeight * 0.5);
    const int middleMark = quarterMark + fnRoundHalfEven(halfScale / 2.0);
    const int percent = fnRoundHalfEven(consumption * 100.0 / average);
    if (consumption > average * 1.05) {
        line.trend = 1;
        line.text = QStringLiteral("Compared to Last 10 Dives > Worse");
        const int over = percent - 100;
        line.top =
            over > 100 ? quarterMark : middleMark - fnRoundHalfEven(over * halfScale / 2.0 / 100.0);
    } else if (consumption < average * 0.95) {
        line.trend = -1;
        line.text = QStringLiteral("Compared to Last 10 Dives > Better");
        const int under = 100 - percent;
        line.top = middleMark + fnRoundHalfEven(under * halfScale / 2.0 / 100.0);
    } else {
        line.text = QStringLiteral("Compared to Last 10 Dives > Same");
        line.top = middleMark;
    }
    return line;
}

} // namespace logbook
