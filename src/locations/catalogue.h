#pragma once

namespace foundation {
struct Context;
}

namespace locations {

// Readies the catalogue once the data module is open: the votes text of its dive-site
// queries, the flag and difficulty pictures, and the shared country list, created and loaded.
void subPrepareCatalogue(foundation::Context &context);

} // namespace locations
