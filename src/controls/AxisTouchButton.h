#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Rect.h"
#include "platform/Ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class RigidBody;
class VehicleController;
class VirtualAxis;
} // namespace platform

// An on-screen button that drives a named virtual axis while a finger rests on it. The accelerator, the
// brake pedal and the hand brake are kinds of it, told apart by the name of their object.
class AxisTouchButton : public platform::Component {
public:
    std::string axisName = "Horizontal";
    float axisValue = 1.0f;           // where the axis goes while pressed (the hand brake rewrites it)
    float responseSpeed = 3.0f;       // units a second towards axisValue
    float returnToCentreSpeed = 3.0f; // units a second back to axisCentre, shared by a pair
    platform::Ref<AxisTouchButton> pairedWith;

    platform::Rect rect; // touch pixels, origin bottom-left: the own screen texture's rectangle
    std::shared_ptr<platform::VirtualAxis> axis;
    bool pressedThisFrame = false;
    float axisCentre = 0.0f;
    int mi_accel = 0; // 0 plain, 1 accelerator, 2 brake pedal, 3 hand brake

    platform::ImageRef mgui_accUp, mgui_accDown;
    platform::ImageRef mgui_brakeUp, mgui_brakeDown;

    platform::VehicleController* car = nullptr; // of the object tagged "Player"
    platform::RigidBody* mrb_car = nullptr;

    void onCreate() override;
    void onEnable() override;
    void onScreenResize() override;
    void onDisable() override;
    void onDestroy() override;
    void onStart() override;
    void update() override;
    void lateUpdate() override;

    // Sets the kind from the object's name and takes the last other button on the same axis as partner.
    void FindPairedButton();

private:
    // FindPairedButton, unless no button came, went, woke or slept since it last found none.
    void lookForPartner();
    // The kind, from the object's name.
    void readKind();
    void pressed();
    void released();
    // Moves the axis towards `target` by at most `maxDelta`.
    void moveAxisTowards(float target, float maxDelta);
    std::uint64_t searchedAt_ = 0; // the button changes the last partner search saw
    std::string searchedAxis_;
    // Puts a picture on the button's own screen texture.
    void showPicture(const platform::ImageRef& picture);
    // Whether the button's own screen texture shows that picture.
    bool showing(const platform::ImageRef& picture) const;
};
