#pragma once

#include <QString>
#include <QVariantMap>

namespace locations {

// The place whose dive centres (operators) are listed.
enum class OperatorPlace { None, Continent, Country, Region };

struct OperatorQuery
{
    QString sql;
    QVariantMap params;
};

// The active operators linked to any region of the place, busiest first, then by name;
// no rows for OperatorPlace::None. The id is the Continent_ID (the place is then every
// country a click there lists, TCountry::OnContinent), Country_ID or Region_ID.
OperatorQuery fnOperatorQuery(OperatorPlace place, qint32 id);

// "No Operators found in T", "1 Operator found in T", "N Operators found in T".
QString fnOperatorsCaption(int count, const QString &place);

} // namespace locations
