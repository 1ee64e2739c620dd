#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <cstdint>
#include <vector>

// Gives every obstacle a duplicate on the layer "EyeCamLayer", for the camera that draws that layer.
class ObstaclesMainCs : public platform::Component {
public:
    std::vector<platform::Object*> obstacles;
    std::int32_t eyeCamLayer = 0;

    void onStart() override;
};
