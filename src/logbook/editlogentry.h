#pragma once

namespace logbook {

// Opens the log entry editor on the dive with this Log_Seq, or on a new dive for 0.
// True exactly when the diver saved.
bool EditLogEntry(int logSeq);

} // namespace logbook
