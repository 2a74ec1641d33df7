#pragma once

namespace foundation {
class TfrmData;
}

namespace diver {

// A bottom time in minutes as the settings show it: whole hours and 0 to 59 minutes.
struct TBottomTime
{
    int hours = 0;
    int minutes = 0;

    static TBottomTime fromMinutes(int minutes) { return {minutes / 60, minutes % 60}; }
    int toMinutes() const { return hours * 60 + minutes; }
};

// Saves the program settings as one change: the system record when it was edited, and
// when the diver record was edited, the previous bottom time with it, the running
// totals of the logbook from it and, when the first dive number is no longer
// `firstNumberAtOpening`, the dive numbers. Both numbers belong to the profile, which is
// then marked changed at `savedAt` so that it travels to the internet logbook. The logbook
// query is re-opened on its row after a change of the diver. A failure changes nothing
// and shows the stored values.
void subSaveSettings(foundation::TfrmData &data, int firstNumberAtOpening,
                     const TBottomTime &previousBottomTime, double savedAt);

} // namespace diver
