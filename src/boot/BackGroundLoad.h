#pragma once

#include "platform/Component.h"

// A unit quad scaled to fill the main camera's orthographic view at any aspect ratio.
class BackGroundLoad : public platform::Component {
public:
    float height = 0.0f;
    float width = 0.0f;

    void onStart() override;
    void onScreenResize() override;
    // Applies the computed size as the local scale.
    void Resize();
};
