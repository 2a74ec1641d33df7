#pragma once

namespace platform {
class DataSet;
}

namespace diver {

// Whether the set holds a row that is being edited or added.
bool fnIsEditing(const platform::DataSet &set);

// Drops what was typed into the row being edited or added, if any.
void subDiscardChanges(platform::DataSet &set);

} // namespace diver
