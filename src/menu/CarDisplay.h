#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

#include <vector>

// The car showroom: shows one of the ten display cars (or none) on a platform, and turns car and platform
// together once it has been open for a moment.
class CarDisplay : public platform::Component {
public:
    static inline CarDisplay* mscript_carShow = nullptr;

    std::vector<platform::Object*> mg_carArray; // entry 0 is car 1
    int mi_carNumber = 0;                       // the car on show, 1 to 10; anything else: none
    bool mb_carRotate = false;
    platform::Transform* mt_platform = nullptr;

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void update() override;

    // Shows car `carNumber` and hides the others; a number outside 1 to 10 hides all ten.
    void CarShow(int carNumber);
    // Opens the showroom on the car last shown; it starts turning two seconds later.
    void ShowCars();
    // Closes the showroom: no car, no platform, no turning.
    void HideCars();
    void RotateNow();

private:
    platform::Object* car(int carNumber) const;
};
