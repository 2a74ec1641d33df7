#pragma once

#include <QPixmap>

namespace diver {

// The diver on the qualification card, in a full wet suit: a man, or a woman with long
// hair. 100 by 100, drawn like the gear figures of the log entry.
QPixmap fnDiverFigure(bool female);

} // namespace diver
