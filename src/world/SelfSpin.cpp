/*
 * Caches a new angle's turn and drops the product built on the old one.
 */
#include "world/SelfSpin.h"

void SelfSpin::learn(float degrees, std::uint32_t bits) {
    turn_ = platform::angleAxis(degrees, axis_);
    degreesBits_ = bits;
    known_ = true;
    productKnown_ = false;
}
