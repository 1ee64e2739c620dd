#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Math.h"

#include <cstdint>

namespace platform {
class RigidBody;
class VehicleController;
} // namespace platform

// The player's car as heard: an engine whose note follows the wheels through a five-speed gearbox (a
// rev limiter at the top, a brighter rasp under throttle, a whine in reverse), tyres that screech as they
// slide, and knocks, crashes and landings from the jolts the body takes. The continuous voices start
// once with the car and stop with it; they fall silent while the game is paused or an advert shows.
class CarSound : public platform::Component {
public:
    static constexpr int kGears = 5;
    static constexpr float kIdleRpm = 900.0f;
    static constexpr float kRedlineRpm = 6500.0f;

    platform::ClipRef engineClip, loadClip, reverseClip, screechClip;
    platform::ClipRef scrapeClip, crashClip, thumpClip;

    // The engine's speed in revolutions per minute, and its gear (1 to kGears, -1 in reverse).
    float rpm() const { return rpm_; }
    int gear() const { return gear_; }
    // How loud the tyres are, 0 to 1.
    float screech() const { return screech_; }

    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;

private:
    platform::VehicleController* car_ = nullptr;
    platform::RigidBody* body_ = nullptr;
    int engineVoice_ = 0, loadVoice_ = 0, reverseVoice_ = 0, screechVoice_ = 0;
    float rpm_ = kIdleRpm;
    int gear_ = 1;
    float screech_ = 0.0f;
    float slip_ = 0.0f;     // the tyres' slide in the last step, 0 to 1
    float reverse_ = 0.0f;  // the reverse whine's loudness
    float fade_ = 0.0f;     // the whole car's loudness, eased towards 0 when paused
    float airborne_ = 0.0f; // seconds with no wheel on the ground
    float sinceHit_ = 1.0f; // seconds since the last impact sound
    platform::Vec3 lastVelocity_{0, 0, 0};
    platform::Vec3 lastPosition_{0, 0, 0};
    bool hasLast_ = false;
    bool started_ = false;

    void startVoices();
    void stopVoices();
    void hearJolts(float dt);

    // What a voice's pitch or volume was last set to: a setting that would not change it is left out
    // (each one locks the mixer), so a car standing or cruising sets little.
    struct Sent {
        int voice = 0;
        bool known = false;
        std::uint32_t bits = 0;
    };
    Sent enginePitch_, loadPitch_, engineVolume_, loadVolume_, reversePitch_, reverseVolume_, screechVolume_;
    void setPitch(Sent& sent, int voice, float pitch);
    void setVolume(Sent& sent, int voice, float volume);
};
