#include "gasformulas.h"

#include "engine/airconsumption.h"
#include "numbertext.h"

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
    return upToOneDecimal((1.0 - o2Percent / 100.0) * (depth + 10.0) / 0.79 - 10.0);
}

QString fnPO2Text(int o2Percent, int depth)
{
    return fnNumberText(ambientPressure(depth) * (o2Percent / 100.0), 1, 2);
}

} // namespace calculators
