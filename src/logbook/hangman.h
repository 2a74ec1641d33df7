#pragma once

namespace logbook {

// The tags of the six gear buttons: suit × 1000 + booties × 100 + gloves × 10 + hood.
enum GearTag {
    tagShortWetsuit = 1000,
    tagFullWetsuit = 2000,
    tagDrySuit = 3000,
    tagBooties = 100,
    tagGloves = 10,
    tagHood = 1,
};

// The exposure protection of a dive: suit 0 none, 1 short wetsuit, 2 full wetsuit,
// 3 dry suit.
struct TGear
{
    int suit = 0;
    bool hood = false;
    bool gloves = false;
    bool booties = false;

    friend bool operator==(const TGear &, const TGear &) = default;
};

inline constexpr int drySuit = 3;
inline constexpr int hangmanCount = 26;

// The picture of the gear figure for a combination: suits 0 to 2 give
// suit × 8 + booties × 4 + gloves × 2 + hood, the dry suit 24 + hood. A combination the
// editor cannot make (a dry suit with booties or gloves, a suit above 3) gives its
// code, suit × 1000 + booties × 100 + gloves × 10 + hood, which names no picture.
int fnHangmanIndex(int suit, bool hood, bool gloves, bool booties);

// The gear after a click on the button with this tag. A suit button selects its suit
// or, when it is already selected, takes the suit off; any other button turns its
// piece on or off. A dry suit has its own boots and seals: choosing it takes booties
// and gloves off, and they cannot be chosen with it.
TGear fnGearAfterClick(TGear gear, int tag);

// The gear as the editor can show it: a stored dry suit loses booties and gloves.
TGear fnWearableGear(TGear gear);

} // namespace logbook
