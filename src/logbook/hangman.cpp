#include "hangman.h"

namespace logbook {

int fnHangmanIndex(int suit, bool hood, bool gloves, bool booties)
{
    if (suit >= 0 && suit < drySuit)
        return suit * 8 + int(booties) * 4 + int(gloves) * 2 + int(hood);
    const int code = suit * 1000 + int(booties) * 100 + int(gloves) * 10 + int(hood);
    if (code == tagDrySuit)
        return 24;
    if (code == tagDrySuit + tagHood)
        return 25;
    return code;
}

TGear fnGearAfterClick(TGear gear, int tag)
{
    switch (tag) {
    case tagShortWetsuit:
    case tagFullWetsuit:
    case tagDrySuit: {
        const int suit = tag / 1000;
        gear.suit = gear.suit == suit ? 0 : suit;
        return fnWearableGear(gear);
    }
    case tagBooties:
        if (gear.suit != drySuit)
            gear.booties = !gear.booties;
        return gear;
    case tagGloves:
        if (gear.suit != drySuit)
            gear.gloves = !gear.gloves;
        return gear;
    case tagHood:
        gear.hood = !gear.hood;
        return gear;
    default:
        return gear;
    }
}

TGear fnWearableGear(TGear gear)
{
    if (gear.suit == drySuit) {
        gear.booties = false;
        gear.gloves = false;
    }
    return gear;
}

} // namespace logbook
