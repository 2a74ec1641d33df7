/*
 * Matches a file's tank volume and gas to the logbook's tanks and mixes. load reads both tables
 * once, in key order, and works out each mix's oxygen from its name. tankFor and mixFor then
 * search those lists without going back to the database.
 */
#include "gearmatch.h"

#include "divescales.h"
#include "foundation/queries.h"

#include <cmath>

namespace interchange {

namespace {

constexpr double airOxygen = 0.21;
constexpr double closeEnough = 0.01;

int mixNamed(const QVector<GearMatch::Mix> &mixes, QLatin1String word)
{
    for (const GearMatch::Mix &mix : mixes)
        if (mix.name.contains(word, Qt::CaseInsensitive))
            return mix.id;
    return 0;
}

} // namespace

GearMatch GearMatch::load()
{
    GearMatch gear;
    QSqlQuery tanks = foundation::fnLocalRows(
        QStringLiteral("SELECT Tank_ID, Tank_Volume FROM tblTank ORDER BY Tank_ID"));
    while (tanks.next())
        gear.tanks.append({tanks.value(0).toInt(), tanks.value(1).toInt()});
    QSqlQuery mixes = foundation::fnLocalRows(
        QStringLiteral("SELECT Mix_ID, Mix_Name FROM tblMix ORDER BY Mix_ID"));
    while (mixes.next()) {
        const QString name = mixes.value(1).toString();
        gear.mixes.append({mixes.value(0).toInt(), name, fnOxygenOfMixName(name)});
    }
    return gear;
}

QVariant GearMatch::tankFor(double litres) const
{
    if (litres <= 0.0)
        return {};
    const Tank *best = nullptr;
    // The strict < keeps the earlier tank on a tie. With tanks of 10 and 12 litres, 11 litres
    // gives the 10-litre tank; with no tanks the result is empty.
    for (const Tank &tank : tanks)
        if (!best || std::abs(tank.volume - litres) < std::abs(best->volume - litres))
            best = &tank;
    return best ? QVariant(best->id) : QVariant();
}

int GearMatch::mixFor(const QString &name, double oxygen, double helium) const
{
    // Id 1 is returned when the table has no mixes at all.
    const int first = mixes.isEmpty() ? 1 : mixes.first().id;
    if (!name.isEmpty())
        for (const Mix &mix : mixes)
            if (mix.name.compare(name, Qt::CaseInsensitive) == 0)
                return mix.id;
    if (helium > 0.0) {
        const int trimix = mixNamed(mixes, QLatin1String("trimix"));
        return trimix ? trimix : first;
    }
    if (oxygen < 0.0)
        oxygen = fnOxygenOfMixName(name) >= 0.0 ? fnOxygenOfMixName(name) : airOxygen;
    const Mix *best = nullptr;
    for (const Mix &mix : mixes)
        if (mix.oxygen >= 0.0 &&
            (!best || std::abs(mix.oxygen - oxygen) < std::abs(best->oxygen - oxygen)))
            best = &mix;
    // The 1e-9 absorbs rounding, so 0.33 against a 0.32 mix counts as within the 0.01 point. With
    // Air, EAN32 and EAN36 known, 0.40 is 0.04 from EAN36, so it goes to a mix named "other" if
    // there is one.
    if (best && std::abs(best->oxygen - oxygen) <= closeEnough + 1e-9)
        return best->id;
    const int other = mixNamed(mixes, QLatin1String("other"));
    if (other && oxygen > airOxygen)
        return other;
    return best ? best->id : first;
}

} // namespace interchange
