#include "platform/Layers.h"

#include <array>
#include <string_view>

namespace platform {

namespace {
// Index is the layer number; cameras and renderers refer to layers by these numbers.
constexpr std::array<std::string_view, 9> kLayers = {
    "Default", "Effects", "IgnoreRaycast", "Water", "UI", "Player", "Vehicles", "Props", "EyeCamLayer",
};
} // namespace

int layerNumber(const std::string& name) {
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i] == name) return static_cast<int>(i);
    return -1;
}

std::string layerName(int number) {
    if (number < 0 || number >= static_cast<int>(kLayers.size())) return {};
    return std::string(kLayers[static_cast<std::size_t>(number)]);
}

} // namespace platform
