#pragma once

namespace locations {
class TCountryList;
}

namespace shell {

// Repairs offered in debug mode. They write straight to the tables, so no change is
// tracked for the synchronisation. A statement the database refuses throws
// platform::DbError; rows already written stay written.

// Copies the name of every region and dive site into its notes.
void subCopyPlaceNamesToNotes();

// Points every dive, deleted ones included, at the central ID of the dive site that its
// country, region and site texts name together, or at 0 when they name none; in one
// transaction.
void subFixLocationIds(locations::TCountryList &countries);

} // namespace shell
