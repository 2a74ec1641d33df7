#pragma once

#include <QString>

namespace seed {

// Creates the database at `target` with the current schema and fills it from the
// CSV sources under `sourceFolder` (data/<table>.csv and the planner tables).
// Throws std::runtime_error with a readable reason.
void buildSeedDatabase(const QString &sourceFolder, const QString &target);

} // namespace seed
