#pragma once

namespace platform {

// How the 3D scene is drawn; screen pictures, texts and the GUI always draw at the screen's own pixels.
struct RenderOptions {
    float renderScale = 1.0f;     // 0.5 to 1: the 3D scene drawn at this fraction of the screen's pixels
    int msaaSamples = 0;          // 0 or 4
    bool perPixelLighting = true; // false: lighting per vertex
    float drawDistance = 0.0f;    // metres; 0 = unlimited
};

enum class GraphicsQuality { Low, Medium, High };

// The options of a quality preset.
RenderOptions renderOptionsFor(GraphicsQuality quality);

} // namespace platform
