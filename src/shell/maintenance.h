#pragma once

namespace shell {

// Repairs offered in debug mode. They write straight to the tables, so no change is
// tracked for the synchronisation. A statement the database refuses throws
// platform::DbError; rows already written stay written.

// Copies the name of every region and dive site into its notes.
void subCopyPlaceNamesToNotes();

// Points every dive, deleted ones included, at the central ID of the dive site whose
// name it carries, or at 0 when no site has that name.
void subFixLocationIds();

} // namespace shell
