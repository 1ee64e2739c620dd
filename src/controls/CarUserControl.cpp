/*
 * Reads the virtual axes in each physics step, scales steering by the player's sensitivity and
 * hands the pair to the vehicle controller found in onCreate. The pair lives in fields, so a step
 * that reads no input sends the previous values again.
 */
#include "controls/CarUserControl.h"

#include "controls/DrivingScheme.h"
#include "controls/SteeringGUI.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Object.h"
#include "platform/Vehicle.h"
#include "state/StaticVariables.h"

#include <algorithm>
#include <cstring>

void CarUserControl::onCreate() {
    car = object().getComponent<platform::VehicleController>();
    StaticVariables::forMobile = true;
}

const std::string& CarUserControl::steeringLine(float steering) {
    std::uint32_t bits;
    std::memcpy(&bits, &steering, sizeof bits);
    // The flag is needed because zero bits are also the pattern of 0.0f: without it a first call
    // with 0 would return the empty string.
    if (!wordsKnown_ || bits != wordsFor_) {
        words_ = "Steering: " + platform::formatDecimal(steering);
        wordsFor_ = bits;
        wordsKnown_ = true;
    }
    return words_;
}

void CarUserControl::fixedUpdate() {
    const platform::VirtualInput& input = engine().virtualInput();
    // A step that finds the flag clear only sets it and reads no input; steering starts on the
    // next one.
    if (!StaticVariables::sv_tutorialSeen) {
        StaticVariables::sv_tutorialSeen = true;
    } else {
        // A full input turns the wheels as far as the player's sensitivity says.
        const float sensitivity = GameSettings::current.steeringSensitivity;
        switch (DrivingScheme()) {
        case ControlScheme::Tilt:
        case ControlScheme::Buttons:
            // An axis at 0.8 with a sensitivity of 1.5 gives 1.2, which is held to 1.
            h = std::clamp(input.value("Horizontal") * sensitivity, -1.0f, 1.0f);
            v = input.value("Vertical");
            break;
        case ControlScheme::Wheel:
            // The wheel turned anticlockwise steers left; the arrow keys still steer on a desktop.
            h = std::clamp((-SteeringGUI::SteerAngle + input.keyValue("Horizontal")) * sensitivity, -1.0f,
                           1.0f);
            v = input.value("Vertical");
            engine().log().info(steeringLine(h));
            break;
        case ControlScheme::None:
            break;
        }
    }
    if (car) car->Move(h, v);
}
