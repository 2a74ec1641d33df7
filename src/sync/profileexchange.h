#pragma once

#include <QVariantMap>

namespace synchronise {

class TEntryColumns;
class TRemoteProcedures;
class TSyncView;

// The columns of the diver's profile (tblDiver) that travel, in the central functions' order.
const TEntryColumns &fnProfileColumns();

// Exchanges the diver's profile with the internet logbook (registry method 4), by revision:
// a central profile newer than the one this installation last took in comes down, unless the
// profile changed here since, which goes up naming the revision it was based on; when the
// central profile moved meanwhile the one edited later stands, and comes down at once if it
// is the central one. An installation that never exchanged its profile takes the central
// one, keeping only what that leaves empty. A profile the internet logbook would refuse is
// not sent but noted on the view. A cut anywhere is finished by the next run.
void subExchangeProfile(TRemoteProcedures &procedures, TSyncView &view, int diverId);

} // namespace synchronise
