#pragma once

#include "platform/Component.h"
#include "platform/Transform.h"

// A traffic car on a waypoint path: holds still while the player's car is close, rests while it is far.
class CarAIMovementController : public platform::Component {
public:
    bool _isCollision = false;                       // hit: no longer reacts to the player
    float dis = 0.0f;                                // distance to the player in the last frame
    bool _isAnimating = true;                        // in its active range
    bool _isPause = true;                            // held because the player is close
    platform::Transform* _lookAtTransform = nullptr; // the player's car

    void onStart() override;
    void update() override;

    void PauseMovement();
    void resumeMovement();
    void EnableMovement();
    void DisableMovement();
    void OnCarhit();
    void deleteHumoid();
};
