#pragma once

#include <QString>

namespace platform {
class DataSet;
}

namespace diver {

// Stores the diver record with the change time of the profile window's opening and
// moves the registry stamp of tblDiver with it, both or neither. A failed save leaves
// the record as the diver typed it.
void subSaveDiverProfile(platform::DataSet &diverRecord, double openingTime);

// True for an empty text and for something shaped like name@example.org.
bool fnIsEmailAddress(const QString &text);

// The web-login password as the profile shows it. A stored password that this
// computer cannot open shows as empty, with a note.
struct TWebPassword
{
    QString clearText;
    bool unreadable = false;
};
TWebPassword fnWebPassword(const QString &stored);

// The width of a text column of the local database, for the editors that fill it.
int fnTextWidth(const QString &table, const QString &column);

} // namespace diver
