#include "gasformulas.h"

#include "engine/airconsumption.h"
#include "numbertext.h"

#include <algorithm>

namespace calculators {

namespace {

// Absolute pressure in bar at a depth in metres.
double ambientPressure(double depth)
{
    return (depth + 10.0) / 10.0;
}

QString wholeNumber(double value)
{
    return fnNumberText(value, 0, 0);
}

QString upToOneDecimal(double value)
{
    return fnNumberText(value, 0, 1);
}

} // namespace

QString fnSACText(int barUsed, int tankSize, int depth, int bottomTime)
{
    if (bottomTime == 0)
        return {};
    return QString::number(engine::fnAirConsumption(barUsed, 0, tankSize, depth, bottomTime));
}

QString fnGVRText(int bottomTime, int sac, int depth)
{
    return wholeNumber(double(bottomTime) * sac * ambientPressure(depth));
}

QString fnTotalGasText(int gvr, int reservePercent)
{
    if (reservePercent >= 100)
        return {};
    return wholeNumber(gvr / (1.0 - reservePercent / 100.0));
}

QString fnAGSText(int tankVolume, int barUsed)
{
    return wholeNumber(double(tankVolume) * barUsed);
}

QString fnDMaxText(int o2Percent, int limitTenths)
{
    if (o2Percent <= 0)
        return {};
    return upToOneDecimal(limitTenths / (o2Percent / 100.0) - 10.0);
}

QString fnEADText(int o2Percent, int depth)
{
    return upToOneDecimal(std::max(0.0, (1.0 - o2Percent / 100.0) * (depth + 10.0) / 0.79 - 10.0));
}

QString fnPO2Text(int o2Percent, int depth)
{
    return fnNumberText(ambientPressure(depth) * (o2Percent / 100.0), 1, 2);
}

QString fnPO2Warning(int o2Percent, int depth)
{
    // In thousandths of a bar, so that 1.4 and 1.6 themselves do not warn.
    const int thousandths = (depth + 10) * o2Percent;
    if (thousandths > 1600)
        return QStringLiteral("Above 1.6 bar: the oxygen limit of any dive. Choose a shallower "
                              "depth or a leaner mix.");
    if (thousandths > 1400)
        return QStringLiteral("Above 1.4 bar: past the oxygen limit for the working part of a "
                              "dive.");
    return {};
}

} // namespace calculators
