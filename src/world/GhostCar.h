#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <vector>

struct RunStep;

// A car that only shows: it takes the poses of a recorded run (its body and front wheels), with no collider,
// body or sound, so nothing in the world feels it. The best run's ghost is translucent; the replay's car is
// solid.
class GhostCar : public platform::Component {
public:
    // Set by the scene: the front wheels' objects, steered as recorded.
    std::vector<platform::Object*> mg_frontWheels;

    // Puts the car where the step says and shows it.
    void Show(const RunStep& step);
    // Hides the car.
    void Hide();
    void onStart() override;
};
