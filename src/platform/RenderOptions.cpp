/*
 * Maps a quality preset to fixed render settings; High breaks out of the switch and shares the
 * final return with values outside the enum.
 */
#include "platform/RenderOptions.h"

namespace platform {

RenderOptions renderOptionsFor(GraphicsQuality quality) {
    switch (quality) {
    case GraphicsQuality::Low:
        return RenderOptions{0.5f, 0, false, 150.0f};
    case GraphicsQuality::Medium:
        return RenderOptions{0.75f, 0, true, 250.0f};
    case GraphicsQuality::High:
        break;
    }
    return RenderOptions{1.0f, 4, true, 0.0f};
}

} // namespace platform
