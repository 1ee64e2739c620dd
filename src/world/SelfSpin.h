#pragma once

#include "platform/Math.h"
#include "platform/Transform.h"

#include <cstdint>
#include <cstring>

// Many objects turning about the same own axis by the same angle in a frame (every diamond, every spinning
// sign): the turn is worked out once and kept while the angle stays the same to the bit. An object turned
// by it ends exactly as Transform::rotate(axis, degrees, Space::Self) leaves it.
class SelfSpin {
public:
    explicit SelfSpin(platform::Vec3 axis) : axis_(axis) {}

    // Turns `transform` about its own axis by `degrees` (inline: dozens of objects a frame).
    void turn(platform::Transform& transform, float degrees) {
        std::uint32_t bits;
        std::memcpy(&bits, &degrees, sizeof bits);
        if (!known_ || bits != degreesBits_) learn(degrees, bits);
        // The same product and normalisation as a turn in the object's own space. Things of a kind mostly
        // stand turned alike (every diamond started square and turned by the same angles), so the last
        // product is kept for the next one that stands as the last one did.
        const platform::Quat from = transform.localRotation();
        if (!productKnown_ || std::memcmp(&from, &productOf_, sizeof from) != 0) {
            productOf_ = from;
            product_ = glm::normalize(from * turn_);
            productKnown_ = true;
        }
        transform.setNormalizedLocalRotation(product_);
    }

private:
    void learn(float degrees, std::uint32_t bits);
    platform::Vec3 axis_;
    bool known_ = false;
    std::uint32_t degreesBits_ = 0; // the angle `turn_` is for
    platform::Quat turn_ = platform::identityRotation();
    bool productKnown_ = false; // product_ is productOf_ * turn_, normalised
    platform::Quat productOf_ = platform::identityRotation();
    platform::Quat product_ = platform::identityRotation();
};
