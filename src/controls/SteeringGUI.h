#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Rect.h"

// The on-screen steering wheel of the wheel scheme: one finger grabs and turns it, a released wheel springs
// back to the centre. The car reads the result from SteerAngle.
class SteeringGUI : public platform::Component {
public:
    // One wheel at a time. Degrees, positive = turned anticlockwise on screen (steering left).
    static inline float wheelAngle = 0.0f;
    // wheelAngle / 100 as it stood at the start of this frame.
    static inline float SteerAngle = 0.0f;

    float maximumAngle = 100.0f;     // degrees either way
    platform::Vec2 deltaPivot{0, 0}; // drawing pivot's offset from the rectangle's centre, pixels
    float wheelFreeSpeed = 220.0f;   // degrees a second back to the centre when released
    platform::ImageRef wheelTexture;
    bool wheelBeingHeld = false;
    platform::Rect wheelPosition;     // GUI pixels, origin top-left: where it is drawn and grabbed
    platform::Vec2 wheelCenter{0, 0}; // touch pixels, origin bottom-left
    float wheelTempAngle = 0.0f;      // the holding finger's angle last frame, degrees
    int touchId = -1;
    platform::Vec2 touchPosition{0, 0};

    void onEnable() override;
    // The wheel takes its place and size on the new screen; a held wheel stays held at its angle.
    void onScreenResize() override;
    void update() override;
    void onGui() override;

    float GetAngle() const;

private:
    // The drawing matrix of the last pass, for the matrix, angle and pivot it was made from: a wheel at rest
    // draws with the same one frame after frame.
    struct Turned {
        bool known = false;
        glm::mat3 before{1.0f};
        float degrees = 0.0f;
        platform::Vec2 pivot{0, 0};
        glm::mat3 after{1.0f};
    };
    Turned turned_;
};
