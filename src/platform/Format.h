#pragma once

#include <string>

namespace platform {

// The shortest plain decimal (no exponent) that reads back as the same float: 0.5 → "0.5", 3 → "3".
std::string formatDecimal(float value);
// A fixed-point number with that many decimals.
std::string formatFixed(double value, int decimals);

} // namespace platform
