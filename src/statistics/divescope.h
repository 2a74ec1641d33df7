#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace statistics {

// Which live dives are counted: all of them, those whose column equals a value, or
// those whose column holds a number from a start up to, not including, an end (the
// dives of a year, or of a bar of a histogram).
struct DiveScope
{
    QString column; // empty for every live dive
    QVariant value; // the value, or the range's start
    QVariant upTo;  // the range's end; invalid for an equality

    static DiveScope equalTo(const QString &column, const QVariant &value);
    static DiveScope range(const QString &column, double from, double upTo);

    bool isEverything() const { return column.isEmpty(); }
    bool isRange() const { return upTo.isValid(); }
    bool operator==(const DiveScope &) const = default;
};

// Throws platform::DbError unless tblLog has the column: a column name is the only
// text from a caller that enters a statement.
void subCheckLogColumn(const QString &column);

// The condition on tblLog of the live dives in the scope, its values added to `params`.
// Throws platform::DbError for a column that tblLog does not have.
QString fnScopeCondition(const DiveScope &scope, QVariantMap &params);

} // namespace statistics
