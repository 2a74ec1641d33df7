#pragma once

#include "platform/dataset.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

namespace statistics {

// One condition on the dives, as the logbook query filters its rows: a column equals a
// value, or holds a number from a start up to, not including, an end (the dives of a
// year, or of a bar of a histogram).
using DiveTerm = platform::DataSet::FilterTerm;

// Which live dives are counted: those that meet every term; all of them for none.
struct DiveScope
{
    QVector<DiveTerm> terms;

    static DiveScope equalTo(const QString &column, const QVariant &value);
    static DiveScope range(const QString &column, double from, double upTo);

    bool isEverything() const { return terms.isEmpty(); }
    // The dives of this scope that are in the other as well.
    DiveScope within(const DiveScope &other) const { return {terms + other.terms}; }
    bool operator==(const DiveScope &) const = default;
};

// Throws platform::DbError unless tblLog has the column: a column name is the only
// text from a caller that enters a statement.
void subCheckLogColumn(const QString &column);

// The condition on tblLog of the live dives in the scope, its values added to `params`.
// Throws platform::DbError for a column that tblLog does not have.
QString fnScopeCondition(const DiveScope &scope, QVariantMap &params);

} // namespace statistics
