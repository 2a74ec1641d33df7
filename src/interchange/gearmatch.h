#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace interchange {

// The logbook's tanks and gases, to which the tanks and mixes of a file are matched.
class GearMatch
{
public:
    // Reads tblTank and tblMix.
    static GearMatch load();

    // The tank nearest in volume (the first in key order among equals); empty for 0 litres.
    QVariant tankFor(double litres) const;
    // The gas of that name; otherwise by its oxygen (air when none is given) the gas nearest
    // in oxygen, a gas for other nitrox mixes when none is within a point, and a trimix gas
    // for any helium. The first gas when nothing fits.
    int mixFor(const QString &name, double oxygen, double helium) const;

    struct Tank
    {
        int id;
        int volume;
    };
    struct Mix
    {
        int id;
        QString name;
        double oxygen; // below 0 when the name states none
    };
    QVector<Tank> tanks;
    QVector<Mix> mixes;
};

} // namespace interchange
