#pragma once

#include <QString>

namespace calculators {

// The gas calculators. Each gives the text its result field shows, empty when the
// formula has no answer for the inputs. Depths are metres, pressures bar, volumes
// litres and times minutes; a bar is 10 metres of water, salt or fresh.

// Surface air consumption, litres a minute; empty without a bottom time.
QString fnSACText(int barUsed, int tankSize, int depth, int bottomTime);
// Gas volume required, litres.
QString fnGVRText(int bottomTime, int sac, int depth);
// Total gas with a reserve kept in the tank, litres; empty for a reserve of 100 % or more.
QString fnTotalGasText(int gvr, int reservePercent);
// Available gas supply, litres.
QString fnAGSText(int tankVolume, int barUsed);
// Maximum depth of a mix for an oxygen partial-pressure limit in tenths of a bar (14 or
// 16); empty without oxygen.
QString fnDMaxText(int o2Percent, int limitTenths);
// Equivalent air depth of a mix at a depth; 0 where the mix would give a depth above
// the surface.
QString fnEADText(int o2Percent, int depth);
// Oxygen partial pressure of a mix at a depth, bar.
QString fnPO2Text(int o2Percent, int depth);
// The warning for an oxygen partial pressure above 1.4 or 1.6 bar; empty up to 1.4.
QString fnPO2Warning(int o2Percent, int depth);

} // namespace calculators
