#pragma once

#include "platform/Component.h"

// A barrier that the player's car knocks loose: it becomes a free physics body.
class AirportGate : public platform::Component {
public:
    void onCollision(platform::Object& other) override;
};
