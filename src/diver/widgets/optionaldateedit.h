#pragma once

class QDateEdit;

namespace diver {

// Makes a date editor that can be empty: day 0 shows as a blank, and the calendar of
// an empty date opens on the present month.
void subMakeOptionalDate(QDateEdit *edit);

} // namespace diver
