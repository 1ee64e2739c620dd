#pragma once

#include <cstdint>
#include <string>

// A gate's name carries its number after ten leading characters ("CheckPoint12" → "12").
std::string GateNumberText(const std::string& gateName);
// That text as a decimal number; 0 when it is not one (or does not fit).
std::int32_t ParseGateNumber(const std::string& numberText);
