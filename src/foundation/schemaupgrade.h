#pragma once

namespace foundation {

struct Context;

// Brings the open local database to the current schema version and records in the
// context the version it reached.
void subUpgradeSchema(Context &context);

} // namespace foundation
