#include "controls/CarSound.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/RigidBody.h"
#include "platform/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Each gear's top road speed as a share of the car's top speed.
constexpr float kGearTop[CarSound::kGears] = {0.2f, 0.36f, 0.53f, 0.73f, 1.0f};
constexpr float kUpshiftRpm = 6000.0f;
constexpr float kDownshiftRpm = 2700.0f;
// Velocity changes per physics step the body takes from the world rather than from its own tyres, m/s.
constexpr float kJolt = 0.9f;
constexpr float kCrash = 5.0f;
// The engine clip's speed as made (see the game's sound set).
constexpr float kClipRpm = 1500.0f;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The share of the way an easing covers in a step, kept for the exponent it was worked out for: the step
// mostly stays the same, so the library call mostly goes.
struct EaseShare {
    bool known = false;
    std::uint32_t exponentBits = 0;
    float share = 0.0f;
};

// Every car eases alike: one kept share per easing is enough.
EaseShare g_rpmShare;
EaseShare g_fadeShare;

float follow(float value, float target, float rate, float dt, EaseShare& kept) {
    const float exponent = -rate * dt;
    const std::uint32_t bits = bitsOf(exponent);
    if (!kept.known || kept.exponentBits != bits) {
        kept.share = 1.0f - std::exp(exponent);
        kept.exponentBits = bits;
        kept.known = true;
    }
    return value + (target - value) * kept.share;
}

// Whether `value` is what `sent` says the voice was last set to; if not, notes it as set now.
template <class Sent> bool alreadySent(Sent& sent, int voice, float value) {
    const std::uint32_t bits = bitsOf(value);
    if (sent.known && sent.voice == voice && sent.bits == bits) return true;
    sent.voice = voice;
    sent.bits = bits;
    sent.known = true;
    return false;
}

} // namespace

void CarSound::onEnable() {
    car_ = object().getComponent<platform::VehicleController>();
    body_ = object().getComponent<platform::RigidBody>();
    hasLast_ = false;
    fade_ = 0.0f;
}

void CarSound::startVoices() {
    if (started_) return;
    started_ = true;
    platform::Audio& audio = engine().audio();
    // Every continuous voice starts silent and stays for the car's life: it reports once, not per change.
    engineVoice_ = audio.startVoice(engineClip, 0.0f, true);
    loadVoice_ = audio.startVoice(loadClip, 0.0f, true);
    reverseVoice_ = audio.startVoice(reverseClip, 0.0f, true);
    screechVoice_ = audio.startVoice(screechClip, 0.0f, true);
}

void CarSound::onDisable() {
    stopVoices();
}

void CarSound::stopVoices() {
    started_ = false;
    platform::Audio& audio = engine().audio();
    for (int* v : {&engineVoice_, &loadVoice_, &reverseVoice_, &screechVoice_}) {
        if (*v) audio.stopVoice(*v);
        *v = 0;
    }
}

void CarSound::fixedUpdate() {
    if (!wired(car_, "CarSound.car_")) return;
    const float dt = engine().time().deltaTime;
    if (!(dt > 0.0f)) return;
    const platform::VehicleTuning& t = car_->tuning;
    const float speed = car_->forwardSpeed();
    const float throttle = car_->accelInput();

    // The road speed of the driven wheels (spinning tyres rev the engine), else of the car.
    float wheelSpeed = 0.0f, slide = 0.0f;
    int turning = 0;
    bool grounded = false;
    for (const platform::VehicleWheel* w : car_->wheels()) {
        if (!w || !w->isActiveAndEnabled()) continue;
        grounded = grounded || w->grounded();
        if (w->grounded()) slide = std::max(slide, 1.0f - w->skid());
        const bool driven = t.allWheelDrive || (t.frontWheelDrive ? w->front : !w->front);
        if (!driven) continue;
        wheelSpeed += std::abs(w->spinSpeed()) * 0.017453293f * w->radius;
        ++turning;
    }
    wheelSpeed = turning > 0 ? wheelSpeed / static_cast<float>(turning) : std::abs(speed);
    if (!std::isfinite(wheelSpeed)) wheelSpeed = 0.0f;

    // The gearbox: reverse below a crawl with the brake held, else the gear whose range the speed is in.
    const float top = std::max(t.topSpeed, 1.0f);
    if (speed < -0.5f && throttle < 0.0f) {
        gear_ = -1;
    } else if (gear_ < 1) {
        gear_ = 1;
    }
    float target = kIdleRpm;
    if (gear_ >= 1) {
        auto rpmIn = [&](int g) { return wheelSpeed / (kGearTop[g - 1] * top) * kRedlineRpm; };
        if (grounded) {
            while (gear_ < kGears && rpmIn(gear_) > kUpshiftRpm)
                ++gear_;
            while (gear_ > 1 && rpmIn(gear_) < kDownshiftRpm)
                --gear_;
            target = std::max(kIdleRpm, rpmIn(gear_));
        } else {
            // In the air the engine revs freely with the throttle.
            target = kIdleRpm + std::max(throttle, 0.0f) * (kRedlineRpm - kIdleRpm) * 0.8f;
        }
        if (throttle > 0.0f) target = std::max(target, kIdleRpm + 600.0f * throttle);
        if (target >= kRedlineRpm * 0.98f && throttle > 0.0f) {
            // The limiter cuts in and out against the redline.
            const double time = engine().time().time;
            target = std::fmod(time * 14.0, 1.0) < 0.5 ? kRedlineRpm : kRedlineRpm * 0.93f;
        }
        target = std::min(target, kRedlineRpm);
    } else {
        target = kIdleRpm + std::abs(speed) * 250.0f;
    }
    rpm_ = follow(rpm_, target, 18.0f, dt, g_rpmShare);
    reverse_ = gear_ == -1 ? std::clamp(-speed / std::max(t.topReverseSpeed, 1.0f), 0.0f, 1.0f) : 0.0f;

    // Tyres: the slide Bullet reports, and a locked-up squeal under a hard stop.
    const float hardBrake = throttle < -0.7f && speed > 6.0f ? 0.7f : 0.0f;
    slip_ = std::max(slide, hardBrake);
    const float moving = std::clamp(std::abs(speed) / 4.0f, 0.0f, 1.0f);
    screech_ = grounded ? std::clamp((slip_ - 0.2f) / 0.5f, 0.0f, 1.0f) * moving : 0.0f;

    hearJolts(dt);
    airborne_ = grounded ? 0.0f : airborne_ + dt;
}

void CarSound::hearJolts(float dt) {
    sinceHit_ += dt;
    if (!wired(body_, "CarSound.body_")) return;
    const platform::Vec3 v = body_->velocity();
    const platform::Vec3 p = object().transform().position();
    const bool moved = hasLast_ && glm::length(p - lastPosition_ - lastVelocity_ * dt) < 1.0f;
    const platform::Vec3 change = v - lastVelocity_;
    const float wasAirborne = airborne_;
    lastVelocity_ = v;
    lastPosition_ = p;
    const bool first = !hasLast_;
    hasLast_ = true;
    // A car put somewhere by hand is not a crash.
    if (first || !moved || !std::isfinite(change.x + change.y + change.z)) return;
    platform::Audio& audio = engine().audio();
    const float sideways = glm::length(platform::Vec3(change.x, 0, change.z));
    if (wasAirborne > 0.25f && change.y > 2.0f && change.y > sideways) {
        audio.playClipAtPoint(thumpClip, p, std::clamp(change.y / 8.0f, 0.3f, 1.0f));
        sinceHit_ = 0.0f;
        return;
    }
    if (glm::length(change) < kJolt || sinceHit_ < 0.25f) return;
    const float jolt = glm::length(change);
    sinceHit_ = 0.0f;
    if (jolt >= kCrash)
        audio.playClipAtPoint(crashClip, p, std::clamp(jolt / 14.0f, 0.5f, 1.0f));
    else
        audio.playClipAtPoint(scrapeClip, p, std::clamp(jolt / kCrash * 0.6f, 0.15f, 0.6f));
}

void CarSound::update() {
    if (!wired(car_, "CarSound.car_")) return;
    // Started on the first frame rather than on enabling, once the car's builder has handed the clips over.
    startVoices();
    const platform::Time& time = engine().time();
    // Silence while paused or behind an advert, eased over a few frames of real time.
    const bool audible = time.timeScale > 0.0f && !engine().ads().showing();
    fade_ = follow(fade_, audible ? 1.0f : 0.0f, 20.0f, time.unscaledDeltaTime, g_fadeShare);
    if (fade_ < 0.001f && !audible) fade_ = 0.0f;

    const float throttle = std::max(car_->accelInput(), 0.0f);
    const float rev = std::clamp((rpm_ - kIdleRpm) / (kRedlineRpm - kIdleRpm), 0.0f, 1.0f);
    const float pitch = rpm_ / kClipRpm;
    setPitch(enginePitch_, engineVoice_, pitch);
    setPitch(loadPitch_, loadVoice_, pitch);
    setVolume(engineVolume_, engineVoice_, fade_ * (0.3f + 0.2f * rev));
    setVolume(loadVolume_, loadVoice_, fade_ * throttle * (0.15f + 0.3f * rev));
    setPitch(reversePitch_, reverseVoice_, 0.6f + 0.8f * reverse_);
    setVolume(reverseVolume_, reverseVoice_, fade_ * 0.35f * reverse_);
    setVolume(screechVolume_, screechVoice_, fade_ * 0.55f * screech_);
}

void CarSound::setPitch(Sent& sent, int voice, float pitch) {
    if (!alreadySent(sent, voice, pitch)) engine().audio().setVoicePitch(voice, pitch);
}

void CarSound::setVolume(Sent& sent, int voice, float volume) {
    if (!alreadySent(sent, voice, volume)) engine().audio().setVoiceVolume(voice, volume);
}
