#pragma once

#include <QString>
#include <QVariantMap>

namespace synchronise {

class TRemoteProcedures;
class TSyncPrompts;
struct TSyncSummary;

// The single local diver row, every column by name. Throws SyncError when there is none.
QVariantMap fnLocalDiver();

// The installation's sync key kept in the diver row; empty when there is none or this
// computer cannot open it.
QString fnStoredSyncKey(const QVariantMap &diver);

// Finds or creates the diver's central identity and returns the central ID. A diver not
// known yet who has given no name is asked for it first. A new diver gets a web login,
// noted on `summary`, and the internet logbook its welcome message, all in one central
// transaction asked for with a creation token kept beforehand, so that the next run
// finishes a creation cut at any moment; an installation without a valid key of a known
// diver asks for the web login. The key is handed to `procedures` for the rest of the run
// and kept, sealed, in the diver row with the web login. Throws SyncError when the diver
// cancels or gives no name, the web login is refused, the internet logbook takes no more
// new divers from this address for now, or a new diver's profile has a text too long for it.
int fnEstablishIdentity(TRemoteProcedures &procedures, TSyncPrompts &prompts,
                        TSyncSummary &summary);

} // namespace synchronise
