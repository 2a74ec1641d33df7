#pragma once

#include <QString>

namespace platform {

// Orders names for the diver: by the locale's collation, upper and lower case kept
// apart. Under the C or POSIX locale, which would order by code point (Åland after
// Zimbabwe), the common Unicode order is used instead.
int fnCompareNames(const QString &a, const QString &b);

} // namespace platform
