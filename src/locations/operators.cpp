#include "operators.h"

#include "worldmap.h"

namespace locations {

namespace {

const char *const operatorColumns = "SELECT DISTINCT tblOperator.* FROM tblOperator "
                                    "INNER JOIN tblOperatorRegion "
                                    "ON tblOperatorRegion.Operator_ID = tblOperator.Operator_ID ";
const char *const activeInOrder = "AND tblOperator.Operator_Active <> 0 "
                                  "ORDER BY tblOperator.Operator_Sales_In_Period DESC, "
                                  "tblOperator.Operator_Name";

QString operatorsWhere(const QString &joinsAndCondition)
{
    return QLatin1String(operatorColumns) + joinsAndCondition + QLatin1String(activeInOrder);
}

// The operators of every country that a click on the continent lists.
OperatorQuery continentOperators(qint32 continent)
{
    QVariantMap params{{QStringLiteral("id"), continent}};
    QStringList holders;
    for (const QString &code : fnCountriesAlsoOn(continent)) {
        const QString name = QStringLiteral("also%1").arg(holders.size());
        holders.append(QLatin1Char(':') + name);
        params.insert(name, code);
    }
    const QString also = holders.isEmpty() ? QString()
                                           : QStringLiteral(" OR tblCountry.Country_Code IN (%1)")
                                                 .arg(holders.join(QStringLiteral(", ")));
    const QString where = QStringLiteral("INNER JOIN tblRegion ON tblRegion.Region_ID = "
                                         "tblOperatorRegion.Region_ID "
                                         "INNER JOIN tblCountry ON tblCountry.Country_ID = "
                                         "tblRegion.Country_ID WHERE (tblCountry.Continent_ID = "
                                         ":id%1) ")
                              .arg(also);
    return {operatorsWhere(where), params};
}

} // namespace

OperatorQuery fnOperatorQuery(OperatorPlace place, qint32 id)
{
    const QVariantMap params{{QStringLiteral("id"), id}};
    switch (place) {
    case OperatorPlace::Continent:
        return continentOperators(id);
    case OperatorPlace::Country:
        return {operatorsWhere(QStringLiteral("INNER JOIN tblRegion ON tblRegion.Region_ID = "
                                              "tblOperatorRegion.Region_ID WHERE "
                                              "tblRegion.Country_ID = :id ")),
                params};
    case OperatorPlace::Region:
        return {operatorsWhere(QStringLiteral("WHERE tblOperatorRegion.Region_ID = :id ")), params};
    case OperatorPlace::None:
        break;
    }
    return {QStringLiteral("SELECT * FROM tblOperator WHERE Operator_ID = 0"), {}};
}

QString fnOperatorsCaption(int count, const QString &place)
{
    if (count == 0)
        return QStringLiteral("No Operators found in ") + place;
    if (count == 1)
        return QStringLiteral("1 Operator found in ") + place;
    return QString::number(count) + QStringLiteral(" Operators found in ") + place;
}

} // namespace locations
