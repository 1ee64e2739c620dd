/*
 * Turns numbers and words into text through local buffers, keeping no state between calls.
 */
#include "platform/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::string formatDecimal(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Adds decimals until the text parses back to the same float: 0.25 fails as "0" and "0.2",
    // then stops at "0.25".
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
        if (static_cast<float>(std::strtod(buf, nullptr)) == value) break;
    }
    std::string out = buf;
    // Negative zero prints as "-0" and already matches on the first pass.
    if (out == "-0") out = "0";
    return out;
}

std::string formatFixed(double value, int decimals) {
    // The largest double has 309 integer digits, which leaves room for 88 decimals.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string shortened(const std::string& word) {
    // Enough to recognise the word; a whole damaged line would bury the message.
    constexpr std::size_t kShown = 60;
    if (word.size() <= kShown) return word;
    return word.substr(0, kShown) + "... (" + std::to_string(word.size()) + " bytes)";
}

std::string quoted(const std::string& word) {
    return "\"" + shortened(word) + "\"";
}

} // namespace platform
