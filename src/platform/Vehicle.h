#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <vector>

namespace platform {

class RigidBody;

// How a car drives: engine, brakes, steering, tyres and springs. Values that make no sense (not finite,
// negative, absurd) are replaced or clamped when the car drives.
struct VehicleTuning {
    float mass = 1200.0f;             // kg; the car's rigid body takes it (and the centre of mass)
    float engineForce = 5000.0f;      // N at full throttle, shared by the driven wheels
    float brakeForce = 90.0f;         // brake impulse per wheel at full brake
    float reverseForce = 2500.0f;     // N at full reverse
    float topSpeed = 40.0f;           // m/s forwards; the engine gives nothing above it
    float topReverseSpeed = 8.0f;     // m/s backwards
    float maxSteerAngle = 32.0f;      // degrees at a standstill
    float highSpeedSteerAngle = 9.0f; // degrees at top speed (the lock falls off quickly at first)
    float steerSpeed = 4.0f;          // how fast the front wheels follow the steering, 1/s
    float tyreGrip = 2.2f;            // friction slip of the tyres
    float suspensionRest = 0.3f;      // m
    float suspensionStiffness = 30.0f;
    float suspensionDamping = 3.0f;
    float suspensionCompression = 4.0f;
    float rollInfluence = 0.08f;        // below 1 keeps the car from rolling over in turns
    float downforce = 2.0f;             // N per (m/s)² pressing the car down while a wheel is on the ground
    float rollingResistance = 0.5f;     // m/s² of slowing while neither throttle nor brake is given
    float engineBraking = 0.0f;         // m/s² more from the engine while coasting, fading out below 8 m/s
    float handBrakeGrip = 0.3f;         // the share of the rear tyres' grip left while the hand brake is held
    Vec3 centerOfMass{0, -0.35f, 0.0f}; // in the car object's local space
    bool frontWheelDrive = false;       // rear-wheel drive unless set
    bool allWheelDrive = false;
};

// One wheel of a vehicle, on a child object of the car whose local position is the wheel's centre at rest
// (the car's weight settles it there). Disabled, the wheel carries no load and gives no grip, drive or brake.
class VehicleWheel : public Component {
public:
    float radius = 0.36f;
    bool front = false; // steered
    // The wheel's visual (this object's first child, if any) turns with the wheel's spin and steer.

    // Whether the wheel touched the ground in the last physics step.
    bool grounded() const { return grounded_; }
    // Spin in degrees per second in the last step.
    float spinSpeed() const { return spinSpeed_; }
    // How well the tyre held in the last step: 1 gripping, towards 0 sliding (0 in the air).
    float skid() const { return skid_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // For the physics world: the state of the last step.
    void setContact(bool grounded, float spinSpeed, float skid = 1.0f) {
        grounded_ = grounded;
        spinSpeed_ = spinSpeed;
        skid_ = skid;
    }

    int index = -1; // the wheel's slot in its vehicle (set by the physics world)

private:
    bool grounded_ = false;
    float spinSpeed_ = 0.0f;
    float skid_ = 1.0f;
};

// A car on a raycast vehicle: the rigid body on the same object carries it, the VehicleWheel components
// below it are its wheels (found when the vehicle first drives, in the order of the children). The car
// faces +z of its object and steers towards +x. While the body is kinematic the vehicle does nothing.
class VehicleController : public Component {
public:
    VehicleTuning tuning;
    bool handBrake = false; // held: the rear tyres lose grip (the tuning's handBrakeGrip), so the car slides

    // Drives for the coming physics steps: steer −1 (left) to 1 (right); accelBrake 1 full throttle to −1
    // (brakes while rolling forwards, then reverses). Values beyond ±1 are clamped, non-finite ones count as
    // 0.
    void Move(float steer, float accelBrake);
    // Signed speed along the car's forward axis, m/s (positive forwards).
    float forwardSpeed() const;
    // Whether any enabled wheel touches the ground.
    bool anyWheelGrounded() const;
    // The last inputs given to Move.
    float steerInput() const { return steer_; }
    float accelInput() const { return accel_; }
    // The current steering angle of the front wheels, degrees.
    float wheelSteerAngle() const { return steerAngle_; }
    // The wheels found, in the order of the children.
    const std::vector<VehicleWheel*>& wheels() const { return wheels_; }

    void onEnable() override;
    void onDisable() override;

    void* handle = nullptr; // the physics world's vehicle

private:
    float steer_ = 0.0f;
    float accel_ = 0.0f;
    float steerAngle_ = 0.0f;
    std::vector<VehicleWheel*> wheels_;

public:
    // For the physics world: the wheel list and current angle.
    std::vector<VehicleWheel*>& wheelList() { return wheels_; }
    void setWheelSteerAngle(float degrees) { steerAngle_ = degrees; }
};

} // namespace platform
