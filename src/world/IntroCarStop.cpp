/*
 * Waits for the player's body to enter the trigger, then stops the car found by tag in onStart and
 * hands over to the menu.
 */
#include "world/IntroCarStop.h"

#include "menu/MenuHandler.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "state/ObjectNames.h"

void IntroCarStop::onStart() {
    mg_playerCar = scene().findWithTag(Tags::Player);
    mscript_wheel.clear();
    for (const char* tag : {"BackLeft", "BackRight", "FrontLeft", "FrontRight"}) {
        platform::Object* wheel = scene().findWithTag(tag);
        // A missing wheel still takes its place as null, so the order holds.
        mscript_wheel.push_back(wheel ? wheel->getComponent<platform::VehicleWheel>() : nullptr);
    }
}

void IntroCarStop::onTriggerEnter(platform::Object& other) {
    if (other.tag() == Tags::PlayerBody) CarDeavtivator();
}

void IntroCarStop::CarDeavtivator() {
    if (!mg_playerCar) return;
    platform::RigidBody* body = mg_playerCar->getComponent<platform::RigidBody>();
    if (!body) return;
    // Forces no longer move a kinematic body.
    body->setKinematic(true);
    for (platform::VehicleWheel* wheel : mscript_wheel) {
        if (!wheel) return;
        wheel->setEnabled(false);
    }
    if (MenuHandler* menu = MenuHandler::mscript_menu) menu->IntroUI();
}
