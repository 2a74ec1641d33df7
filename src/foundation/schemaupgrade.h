#pragma once

namespace foundation {

struct Context;

// Brings the open local database to the current schema version and records in the
// context the version it reached.
void subUpgradeSchema(Context &context);

// Gives every dive without one its global identity, and makes every dive written later get
// one as it is written.
void subGiveDivesGlobalIdentity();

} // namespace foundation
