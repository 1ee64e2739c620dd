/*
 * Switches display cars on and off by number and turns the chosen one with its platform. CarShow
 * records the number that update later reads, so both work on the same car, and turning waits for
 * a flag that RotateNow sets by timer. The first enabled instance is reachable through a static
 * pointer until it is disabled.
 */
#include "menu/CarDisplay.h"

#include "platform/Engine.h"

namespace {

constexpr int kCars = 10;
constexpr float kTurnDegreesPerSecond = 10.0f;

bool onShow(int carNumber) {
    return carNumber >= 1 && carNumber <= kCars;
}

} // namespace

void CarDisplay::onEnable() {
    if (!mscript_carShow) mscript_carShow = this;
}

void CarDisplay::onDisable() {
    if (mscript_carShow == this) mscript_carShow = nullptr;
}

void CarDisplay::onStart() {
    mi_carNumber = 1;
}

platform::Object* CarDisplay::car(int carNumber) const {
    // Number 0 gives -1, which wraps to a huge unsigned index, so the one bound check also turns
    // away numbers below 1.
    const std::size_t index = static_cast<std::size_t>(carNumber - 1);
    return index < mg_carArray.size() ? mg_carArray[index] : nullptr;
}

void CarDisplay::CarShow(int carNumber) {
    mi_carNumber = carNumber;
    const bool showing = onShow(carNumber);
    // The chosen car comes on before the others go, so the platform is never empty in between.
    if (showing) {
        platform::Object* shown = car(carNumber);
        if (!shown) return;
        shown->setActive(true);
    }
    for (int number = 1; number <= kCars; ++number) {
        if (showing && number == carNumber) continue;
        platform::Object* other = car(number);
        if (!other) return;
        other->setActive(false);
    }
}

void CarDisplay::ShowCars() {
    CarShow(mi_carNumber);
    invoke("RotateNow", 2.0f, [this] { RotateNow(); });
    if (!wired(mt_platform, "CarDisplay.mt_platform")) return;
    mt_platform->object().setActive(true);
}

void CarDisplay::HideCars() {
    CarShow(0);
    mb_carRotate = false;
    if (!wired(mt_platform, "CarDisplay.mt_platform")) return;
    mt_platform->object().setActive(false);
}

void CarDisplay::RotateNow() {
    mb_carRotate = true;
}

void CarDisplay::update() {
    // A timer still running when HideCars is called sets the flag again; the number 0 left by
    // HideCars then stops the turning here.
    if (!mb_carRotate || !onShow(mi_carNumber)) return;
    platform::Object* shown = car(mi_carNumber);
    if (!shown) return;
    // Scaled by frame time: a 0.02 s frame turns 0.2 degrees.
    const float degrees = kTurnDegreesPerSecond * engine().time().deltaTime;
    const platform::Vec3 up(0, 1, 0);
    shown->transform().rotate(up, degrees, platform::Space::World);
    if (!wired(mt_platform, "CarDisplay.mt_platform")) return;
    mt_platform->rotate(up, degrees, platform::Space::World);
}
