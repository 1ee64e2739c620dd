#include "world/SelfSpin.h"

#include <cstring>

void SelfSpin::turn(platform::Transform& transform, float degrees) {
    std::uint32_t bits;
    std::memcpy(&bits, &degrees, sizeof bits);
    if (!known_ || bits != degreesBits_) {
        turn_ = platform::angleAxis(degrees, axis_);
        degreesBits_ = bits;
        known_ = true;
    }
    // The same product and normalisation as a turn in the object's own space.
    transform.setLocalRotation(transform.localRotation() * turn_);
}
