#pragma once

#include <QDate>
#include <QString>

namespace bench {

// Writes a copy of the seed database holding a generated logbook of `dives` dives, the
// first on `firstDay`.
int runGenerate(int dives, const QString &file, const QDate &firstDay);

// Renumbers and recalculates the logbook in `file`, printing the time of each step,
// the floor (the same rows written with plain statements), the ratio and peak memory.
int runRecalc(const QString &file);

// Opens the logbook in `file` (argv[2]) as the program's start does (data module, schema
// check, the queries the first window needs), on a copy, printing the best time of a few
// opens; makes its own application, since the data module draws pictures.
int runStartup(int argc, char *argv[]);

// Loads a generated catalogue of 50,000 dive sites in 2,000 regions into the country list
// and a tree, printing the time and peak memory. Makes its own QApplication.
int runCatalogue(int argc, char *argv[]);

// Opens the logbook browser on a copy of `file` (argv[2]) and selects a country node,
// printing the time of each; makes its own application, since the browser has windows.
int runBrowser(int argc, char *argv[]);

// Imports FILE (UDDF or Subsurface XML) into the logbook in `logbook` as the menu command
// does, printing the dives added, duplicates skipped and dives refused, and the time.
int runImport(const QString &logbook, const QString &file);

// Writes the whole logbook in `logbook` to FILE: CSV when its name ends in ".csv", UDDF
// 3.2 otherwise.
int runExport(const QString &logbook, const QString &file);

// One synchronisation of the logbook `file` in a mode (normal, recover, rebuild) with the
// internet logbook named by THALASSIX_CENTRAL, printing the progress lines; 0 only when
// the run reached "All Done!". The web login a second installation is asked for comes from
// THALASSIX_WEB_USER and THALASSIX_WEB_PASSWORD when both are set; else it is refused.
int runSync(const QString &file, const QString &mode);

// Prints the diver's central ID, web user name and web password (unsealed with this user's
// key) of the logbook `file`, one per line; 1 when the password cannot be unsealed.
int runIdentity(const QString &file);

// The synchronisation against the internet logbook named by THALASSIX_CENTRAL and
// THALASSIX_CENTRAL_ADMIN, each part timed against its floor: "upload" (rebuild of a
// generated 10,000-dive logbook), "download" (a catalogue of 50,000 dive sites into a fresh
// logbook), "quiet" (a normal run with nothing to do); all three when `part` is empty.
int runSyncBench(const QString &part);
int benchRebuildUpload();
int benchCatalogueDownload();
int benchQuietRun();
int benchChangesElsewhere();

// Reads every figure, record and chart of the statistics of the logbook in `file`, for
// all dives and for its busiest country, printing the time of each against the goal.
int runStatistics(const QString &file);

} // namespace bench
