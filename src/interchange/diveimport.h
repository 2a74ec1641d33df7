#pragma once

#include <QString>
#include <QVector>

namespace foundation {
struct Context;
}

namespace interchange {

struct DiveFile;

// A dive of the file that did not become a log entry, and why.
struct RefusedDive
{
    QString label; // "dive 3 in the file (2019-05-02 10:15)"
    QString reason;
};

struct ImportSummary
{
    QString format;
    int added = 0;
    int duplicates = 0;
    QVector<RefusedDive> refused;

    // What the diver is told when the import ends.
    QString text() const;
};

// Files with more dives show the progress window while they are written.
inline constexpr int progressFromDives = 300;

// Imports the dives of a UDDF or Subsurface XML file as the menu command does: each
// usable dive becomes a new log entry (a dive with the date and time-in of a dive already
// in the logbook is skipped as a duplicate), the places they name are registered, and
// the logbook is renumbered and recalculated, all in one transaction. Throws
// ImportRefused for a file it takes nothing from, and database errors as they come;
// either way the logbook is as it was.
ImportSummary fnImportDives(const QString &path, foundation::Context &context);
ImportSummary fnImportDiveFile(const DiveFile &file, foundation::Context &context);

} // namespace interchange
