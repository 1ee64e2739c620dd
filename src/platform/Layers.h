#pragma once

#include <string>

namespace platform {

// The number of a layer by its name (a fixed table, "Default" is 0), or -1 for a name not in it.
int layerNumber(const std::string& name);
// The name of a layer number, or the empty text for a number not in the table.
std::string layerName(int number);

} // namespace platform
