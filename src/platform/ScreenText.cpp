/*
 * Takes a screen text's layer order from its object's world z.
 */
#include "platform/ScreenText.h"

#include "platform/Object.h"

namespace platform {

float ScreenText::layerOrder() const {
    return object().transform().position().z;
}

} // namespace platform
