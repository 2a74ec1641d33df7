#pragma once

#include <QString>
#include <QVariantMap>

namespace synchronise {

class TRemoteProcedures;
class TSyncPrompts;

// The single local diver row, every column by name. Throws SyncError when there is none.
QVariantMap fnLocalDiver();

// The installation's sync key kept in the diver row; empty when there is none or this
// computer cannot open it.
QString fnStoredSyncKey(const QVariantMap &diver);

// The welcome message's body: "<Diver_Email>", "<Recipient_Name>", "<Login_Username>" and
// "<Login_Password>" replaced in this order, each pass on the result of the one before.
QString fnWelcomeBody(const QString &body, const QString &email, const QString &firstName,
                      const QString &userName, const QString &password);

// Finds or creates the diver's central identity and returns the central ID. A new diver
// gets a web login and a queued welcome message, all in one central transaction; an
// installation without a valid key of a known diver asks for the web login. The key is
// handed to `procedures` for the rest of the run and kept, sealed, in the diver row.
// Throws SyncError when the diver cancels or the web login is refused.
int fnEstablishIdentity(TRemoteProcedures &procedures, TSyncPrompts &prompts);

// Sends the local profile with the given stamp (registry method 4).
void subUploadProfile(TRemoteProcedures &procedures, int diverId, double stamp);

// Makes the central qualifications an exact copy of the local ones (registry method 5),
// whole or not at all.
void subUploadQualifications(TRemoteProcedures &procedures, int diverId);

} // namespace synchronise
