#include "collation.h"

#include <QCollator>
#include <QLocale>

namespace platform {

int fnCompareNames(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        const QLocale locale;
        // English collates by the Unicode root order, which knows no language.
        QCollator c(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator.compare(a, b);
}

} // namespace platform
