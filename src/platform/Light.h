#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

// The scene's sun: a directional light shining along its object's forward axis, plus the ambient fill.
class Light : public Component {
public:
    Color color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 1.0f; // the rain dims it
    Color ambient{0.38f, 0.42f, 0.5f, 1.0f};
};

} // namespace platform
