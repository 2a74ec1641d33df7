#pragma once

#include "foundation/schema.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace synchronise {

// The columns of one of the diver's own local tables whose values travel for an entry (the
// profile, a qualification), and how those values cross: date-times as text, everything else
// as it is. Values are kept by local column name.
class TEntryColumns
{
public:
    // `names` are columns of the local table `table`, which the central table has alike.
    TEntryColumns(const QString &table, const QStringList &names);

    const QStringList &names() const { return m_names; }

    // The select list that reads these columns of the central table, in the order of names().
    QString centralSelect() const;
    // The local values of a central row read with centralSelect() from column `first` on.
    QVariantMap fromCentral(const QSqlQuery &row, int first) const;
    // These columns of a local row.
    QVariantMap pick(const QVariantMap &row) const;
    // "A = :A, B = :B" over these columns, for an UPDATE bound with the values.
    QString assignments() const;

    // A digest of the values as they travel: equal values give equal digests whichever side
    // they were read from, so that a digest kept at an exchange tells whether the entry
    // changed since.
    QString digest(const QVariantMap &values) const;
    // Whether the column holds nothing in `values`: empty, no text, or no date.
    bool isEmpty(const QVariantMap &values, const QString &column) const;

private:
    foundation::schema::Type typeOf(const QString &column) const;

    QString m_table;
    QStringList m_names;
};

} // namespace synchronise
