#include "divecheck.h"

#include "foundation/schema.h"
#include "foundation/textutil.h"
#include "importeddive.h"

namespace interchange {

namespace {

constexpr int earliestYear = 1900;
constexpr double deepestDive = 500.0;   // metres
constexpr int longestDive = 24 * 60;    // minutes
constexpr double highestPressure = 400; // bar
constexpr double largestTank = 100.0;   // litres
constexpr int mostStars = 5;

QString tooLong(const QString &what, const QString &column, const QString &text)
{
    const int width = foundation::schema::table(QStringLiteral("tblLog")).column(column)->width;
    if (foundation::fnCharacterCount(text) <= width)
        return {};
    return QStringLiteral("its %1 is longer than %2 characters").arg(what).arg(width);
}

} // namespace

QString fnRefusalOf(const ImportedDive &dive, const QDate &today)
{
    if (!dive.refusal.isEmpty())
        return dive.refusal;
    if (!dive.date.isValid())
        return QStringLiteral("it has no date");
    if (!dive.timeIn.isValid())
        return QStringLiteral("it has no time of entry");
    if (dive.date.year() < earliestYear)
        return QStringLiteral("its date %1 is before %2")
            .arg(dive.date.toString(Qt::ISODate))
            .arg(earliestYear);
    if (dive.date > today)
        return QStringLiteral("its date %1 lies in the future")
            .arg(dive.date.toString(Qt::ISODate));
    if (dive.depth < 0.0)
        return QStringLiteral("its depth is negative");
    if (dive.depth > deepestDive)
        return QStringLiteral("its depth is more than %1 m").arg(deepestDive);
    if (dive.bottomTime < 0)
        return QStringLiteral("its duration is negative");
    if (dive.bottomTime > longestDive)
        return QStringLiteral("it lasts longer than a day");
    if (dive.pressureStart < 0.0 || dive.pressureEnd < 0.0 ||
        dive.pressureStart > highestPressure || dive.pressureEnd > highestPressure)
        return QStringLiteral("its tank pressures are not between 0 and %1 bar")
            .arg(highestPressure);
    if (dive.tankVolume < 0.0 || dive.tankVolume > largestTank)
        return QStringLiteral("its tank volume is not between 0 and %1 litres").arg(largestTank);
    if (dive.rating < 0 || dive.rating > mostStars)
        return QStringLiteral("its rating is not 0 to %1 stars").arg(mostStars);
    for (const QString &reason :
         {tooLong(QStringLiteral("country"), QStringLiteral("Log_Country"), dive.country),
          tooLong(QStringLiteral("region"), QStringLiteral("Log_Region"), dive.region),
          tooLong(QStringLiteral("dive site"), QStringLiteral("Log_Location"), dive.site),
          tooLong(QStringLiteral("buddy"), QStringLiteral("Log_Buddy"), dive.buddy),
          tooLong(QStringLiteral("dive leader"), QStringLiteral("Log_Leader"), dive.leader)})
        if (!reason.isEmpty())
            return reason;
    return {};
}

} // namespace interchange
