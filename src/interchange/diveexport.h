#pragma once

#include "exporteddive.h"

class QIODevice;

namespace interchange {

struct ExportSummary
{
    int written = 0;
    int undated = 0; // left out of a UDDF file, which needs a date for every dive

    QString text() const;
};

// Writes the live dives (only those whose Log_Seq is in `only`, when given) to `path`:
// CSV when the name ends in ".csv", UDDF 3.2 otherwise. The file is replaced whole or
// not at all; throws platform::Error when it cannot be written.
ExportSummary fnExportDives(const QString &path, const std::optional<QSet<int>> &only = {});

// The two formats on any device. UDDF leaves out dives without a date.
int fnWriteUddf(QIODevice &out, const QVector<ExportedDive> &dives, const OwnerName &owner);
void subWriteCsv(QIODevice &out, const QVector<ExportedDive> &dives);

} // namespace interchange
