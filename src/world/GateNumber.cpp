/*
 * Cuts the number off a gate's name and parses it; a name without one gives empty text, then 0.
 */
#include "world/GateNumber.h"

#include <charconv>

std::string GateNumberText(const std::string& gateName) {
    return gateName.size() > 10 ? gateName.substr(10) : std::string();
}

std::int32_t ParseGateNumber(const std::string& numberText) {
    std::int32_t number = 0;
    const char* first = numberText.data();
    const char* last = first + numberText.size();
    auto [end, error] = std::from_chars(first, last, number);
    // Leftover characters also count as failure: "12a" gives 0.
    if (error != std::errc() || end != last) return 0;
    return number;
}
