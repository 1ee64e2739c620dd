#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace platform {

// Text placed in the 3D world on its object's transform.
class Text3D : public Component {
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float characterSize = 1.0f;
    int fontSize = 0;
};

} // namespace platform
