#pragma once

#include "platform/Component.h"

// The car showroom: the ten display cars on their turning platform.
class CarDisplay : public platform::Component {
public:
    static inline CarDisplay* mscript_carShow = nullptr;

    void onEnable() override;
    void onDisable() override;

    void CarShow(int carNumber);
    void ShowCars();
    void HideCars();
};
