#pragma once

#include <QHash>
#include <QPair>
#include <QString>

#include <optional>

namespace synchronise {

class TRemoteProcedures;

// The central change registry (tblChange) as one run sees it: the reference stamps
// (diver 0) and the diver's own, which only the diver's key can read.
class TCentralRegistry
{
public:
    void read(TRemoteProcedures &procedures, int diverId);
    // The stamp of a table for a diver (0 for the reference tables); nothing when the
    // central registry has no such row, 0 for a row without a stamp.
    std::optional<double> stamp(const QString &table, int diverId) const;

private:
    QHash<QPair<QString, int>, double> m_stamps;
};

} // namespace synchronise
