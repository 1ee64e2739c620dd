#include "controls/CarUserControl.h"

#include "controls/SteeringGUI.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Object.h"
#include "platform/Vehicle.h"
#include "state/StaticVariables.h"

#include <algorithm>

void CarUserControl::onCreate() {
    car = object().getComponent<platform::VehicleController>();
    StaticVariables::forMobile = true;
}

void CarUserControl::fixedUpdate() {
    const platform::VirtualInput& input = engine().virtualInput();
    if (!StaticVariables::sv_tutorialSeen) {
        StaticVariables::sv_tutorialSeen = true;
    } else if (StaticVariables::sv_tiltControl) {
        h = input.value("Horizontal");
        v = input.value("Vertical");
    } else if (StaticVariables::sv_steeringControl) {
        // The wheel turned anticlockwise steers left; the arrow keys still steer on a desktop.
        h = std::clamp(-SteeringGUI::SteerAngle + input.keyValue("Horizontal"), -1.0f, 1.0f);
        v = input.value("Vertical");
        engine().log().info("Steering: " + platform::formatDecimal(h));
    } else if (StaticVariables::sv_btnController) {
        h = input.value("Horizontal");
        v = input.value("Vertical");
    }
    if (car) car->Move(h, v);
}
