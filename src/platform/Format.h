#pragma once

#include <string>

namespace platform {

// The shortest plain decimal (no exponent) that reads back as the same float: 0.5 → "0.5", 3 → "3".
std::string formatDecimal(float value);
// A fixed-point number with that many decimals.
std::string formatFixed(double value, int decimals);
// A word for an error line; a long one is cut, with its length told.
std::string shortened(const std::string& word);
// The word shortened, in double quotes.
std::string quoted(const std::string& word);

} // namespace platform
