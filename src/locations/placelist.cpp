#include "placelist.h"

#include <QCollator>

namespace locations {

bool fnNameLess(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator.compare(a, b) < 0;
}

} // namespace locations
