#pragma once

#include "platform/Component.h"
#include "platform/Gui.h"
#include "platform/Math.h"
#include "platform/Rect.h"

#include <optional>
#include <string>

// A frame-rate readout in a small draggable window: the average rate over each `frequency` seconds,
// green when smooth, red when poor, yellow when very poor.
class FPSDisplay : public platform::Component {
public:
    platform::Rect startRect{10, 10, 75, 50}; // GUI pixels from the top-left
    bool updateColor = true;
    bool allowDrag = true;
    float frequency = 0.5f;
    int nbDecimal = 1;

    // What the readout has counted since its last reading, and what it shows.
    float accum = 0.0f;
    int frames = 0;
    platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string sFPS;
    std::optional<platform::GuiStyle> style;

    void onStart() override;
    void update() override;
    void onGui() override;

    // Takes a reading every `frequency` seconds, the first at once.
    platform::Routine FPS();

private:
    void DoMyWindow(int windowID);
};
