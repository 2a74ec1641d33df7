#include "operators.h"

namespace locations {

namespace {

const char *const operatorColumns = "SELECT DISTINCT tblOperator.* FROM tblOperator "
                                    "INNER JOIN tblOperatorRegion "
                                    "ON tblOperatorRegion.Operator_ID = tblOperator.Operator_ID ";
const char *const activeInOrder = "AND tblOperator.Operator_Active <> 0 "
                                  "ORDER BY tblOperator.Operator_Sales_In_Period DESC, "
                                  "tblOperator.Operator_Name";

QString operatorsWhere(const char *joinsAndCondition)
{
    return QLatin1String(operatorColumns) + QLatin1String(joinsAndCondition) +
           QLatin1String(activeInOrder);
}

} // namespace

OperatorQuery fnOperatorQuery(OperatorPlace place, qint32 id)
{
    const QVariantMap params{{QStringLiteral("id"), id}};
    switch (place) {
    case OperatorPlace::Continent:
        return {operatorsWhere("INNER JOIN tblRegion ON tblRegion.Region_ID = "
                               "tblOperatorRegion.Region_ID "
                               "INNER JOIN tblCountry ON tblCountry.Country_ID = "
                               "tblRegion.Country_ID WHERE tblCountry.Continent_ID = :id "),
                params};
    case OperatorPlace::Country:
        return {operatorsWhere("INNER JOIN tblRegion ON tblRegion.Region_ID = "
                               "tblOperatorRegion.Region_ID WHERE tblRegion.Country_ID = :id "),
                params};
    case OperatorPlace::Region:
        return {operatorsWhere("WHERE tblOperatorRegion.Region_ID = :id "), params};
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
