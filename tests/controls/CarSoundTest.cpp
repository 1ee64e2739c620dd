/*
 * Listens to the car instead of inspecting its voices: each frame is run, mixed into samples and
 * appended to one long recording. The tests cut stretches out of it by sample index and measure
 * peak, high-frequency content or pitch. Comparisons are mostly ratios between two stretches of
 * one run, so they do not depend on absolute loudness. Logged sound events are counted as well, to
 * show that a sound is reported once and not every frame.
 */
#include "controls/CarSound.h"

#include "scenes/SoundClips.h"
#include "support/PhysicsCar.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::Vec3;

namespace {

constexpr int kRate = 10000;
// Follows from the rate: 10000 samples a second times 0.02 s is 200. Change either and this must
// change too.
constexpr int kPerStep = 200; // samples in one 0.02 s frame
constexpr float kStep = PhysicsWorld::kStep;

// A car with its sound on flat ground, every frame's sound mixed as a sound card would take it.
struct HeardCar : PhysicsWorld {
    PhysicsCar car;
    CarSound* sound = nullptr;
    std::vector<float> heard; // the left channel, kRate samples a second

    explicit HeardCar(int carNumber = 1) {
        t.engine.audio().setMixedByFrontend(true);
        ground();
        car = PhysicsCar::build(scene(), Vec3(0), carNumber);
        const SoundClips& clips = GameSoundClips();
        sound = &car.root->addComponent<CarSound>();
        sound->engineClip = clips.engine;
        sound->loadClip = clips.engineLoad;
        sound->reverseClip = clips.reverse;
        sound->screechClip = clips.screech;
        sound->scrapeClip = clips.scrape;
        sound->crashClip = clips.hit;
        sound->thumpClip = clips.thump;
        // Half a second is 25 frames, or 5000 samples, so a test may look back 2000 samples
        // straight away without running off the start.
        drive(0, 0, 0.5f);
    }
    void frame() {
        t.engine.runFrame(kStep);
        // The mix is interleaved stereo, two floats a sample; the even places are the left
        // channel.
        float out[2 * kPerStep];
        t.engine.audio().mix(out, kPerStep, kRate);
        for (int i = 0; i < kPerStep; ++i)
            heard.push_back(out[2 * i]);
    }
    void drive(float steer, float accel, float seconds) {
        // The half rounds to the nearest frame. Without it a quotient of 14.9999 for 0.3 s would
        // be cut to 14 frames instead of 15.
        for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) {
            car.vehicle->Move(steer, accel);
            frame();
        }
    }
    std::size_t now() const { return heard.size(); }
    // The bounds are not checked: from must not exceed to, and to must not exceed now().
    std::vector<float> span(std::size_t from, std::size_t to) const {
        return std::vector<float>(heard.begin() + std::ptrdiff_t(from), heard.begin() + std::ptrdiff_t(to));
    }
    int sounds(const std::string& name) const {
        int n = 0;
        for (const LoggedEvent& e : t.events)
            n += e.level == platform::Log::Level::Sound && e.text == name;
        return n;
    }
};

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

// The loudness of what lies above a few kilohertz (a steep high-pass: the second difference): the tyres'
// squeal and hiss, not the engine's note.
float hiss(const std::vector<float>& s) {
    double sum = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
        // A steady slope gives 0, while samples swinging 1, -1, 1 give 4, so fast changes dominate
        // the sum.
        const double d = double(s[i]) - 2.0 * s[i - 1] + s[i - 2];
        sum += d * d;
    }
    // Fewer than three samples have no second difference; the test also keeps the unsigned
    // subtraction from wrapping.
    return s.size() > 2 ? float(std::sqrt(sum / double(s.size() - 2))) : 0.0f;
}

// The pitch of the loudest repeating note in a stretch of sound (Hz), by autocorrelation between 25 and
// 400 Hz.
float pitch(const std::vector<float>& s) {
    int best = 0;
    double bestScore = 0;
    // At 10000 samples a second the lags run from 25 samples (400 Hz) to 400 samples (25 Hz).
    for (int lag = kRate / 400; lag <= kRate / 25; ++lag) {
        double score = 0, energy = 0;
        for (std::size_t i = 0; i + std::size_t(lag) < s.size(); ++i) {
            score += double(s[i]) * s[i + std::size_t(lag)];
            energy += double(s[i]) * s[i];
        }
        // Dividing by the energy makes lags comparable, although longer ones sum fewer products.
        // The floor avoids dividing by zero in silence, which then scores 0 and yields 0 Hz.
        score /= std::max(energy, 1e-12);
        // The first strong peak is the period; its multiples score nearly as well.
        if (score > bestScore * 1.1) {
            // After a score of 0.90 at one period, a longer lag would need more than 0.99 to
            // replace it.
            bestScore = score;
            best = lag;
        }
    }
    return best > 0 ? float(kRate) / float(best) : 0.0f;
}

} // namespace

TEST(CarSoundTest, TheEnginePitchRisesThroughEachGearAndDropsAtEveryUpshift) {
    HeardCar w;
    const float idle = pitch(w.span(w.now() - 2000, w.now()));
    EXPECT_NEAR(idle, 50.0f * CarSound::kIdleRpm / 1500.0f, 4.0f) << "idling";
    EXPECT_GT(peak(w.span(w.now() - 2000, w.now())), 0.05f) << "heard at a standstill";
    struct Shift {
        std::size_t at;
        int to;
    };
    std::vector<Shift> shifts;
    int gear = w.sound->gear();
    for (int i = 0; i < 400 && w.sound->gear() < 4; ++i) {
        w.drive(0, 1, kStep);
        // The gear changed during the frame just mixed, so the shift is placed at that frame's
        // first sample.
        if (w.sound->gear() != gear) shifts.push_back({w.now() - kPerStep, w.sound->gear()});
        gear = w.sound->gear();
    }
    ASSERT_GE(shifts.size(), 3u) << "up through the gears";
    for (const Shift& s : shifts) {
        SCOPED_TRACE(s.to);
        // The index in the list plus 2 is the expected gear: the first shift goes to 2, the next
        // to 3.
        EXPECT_EQ(s.to, &s - shifts.data() + 2) << "one gear at a time";
        // Both windows are 800 samples long and keep clear of the shift itself, where two notes
        // would mix.
        const float before = pitch(w.span(s.at - 1000, s.at - 200));
        const float after = pitch(w.span(s.at + 400, s.at + 1200));
        EXPECT_LT(after, before * 0.85f) << before << " Hz to " << after << " Hz";
    }
    // Within a gear the note climbs with the speed.
    const float early = pitch(w.span(shifts[1].at + 400, shifts[1].at + 1200));
    // The second shift enters third gear and the third one leaves it, so both stretches lie within
    // the same gear.
    const float late = pitch(w.span(shifts[2].at - 1000, shifts[2].at - 200));
    EXPECT_GT(late, early * 1.2f);
    EXPECT_EQ(w.sounds("engine"), 1) << "the engine reports once";
    EXPECT_EQ(w.sounds("engine stop"), 0);
}

TEST(CarSoundTest, TheTyresScreechInAHandBrakeTurnAndUnderHardBrakingOnly) {
    HeardCar w;
    w.drive(0, 1, 3.0f);
    std::size_t from = w.now();
    w.drive(0.3f, 0.6f, 1.0f);
    const float cruising = hiss(w.span(from, w.now()));
    from = w.now();
    for (int i = 0; i < 40; ++i) {
        w.car.vehicle->handBrake = true;
        // Forty frames add 24 to the drag, which slows the car hard during the turn.
        w.car.body->drag += 0.6f;
        w.drive(1, 0, kStep);
    }
    const float turning = hiss(w.span(from, w.now()));
    w.car.vehicle->handBrake = false;
    // The added drag must go before the next run-up, or the car could not gather speed for the
    // braking part.
    w.car.body->drag = 0.1f;
    w.drive(0, 0, 2.0f);
    from = w.now();
    w.drive(0, 0, 0.5f);
    const float rolling = hiss(w.span(from, w.now()));
    w.drive(0, 1, 3.0f);
    from = w.now();
    w.drive(0, -1, 0.5f);
    const float braking = hiss(w.span(from, w.now()));
    EXPECT_GT(turning, cruising * 3.0f) << cruising << " against " << turning;
    EXPECT_GT(braking, cruising * 3.0f);
    EXPECT_GT(turning, rolling * 3.0f);
    // The turn and the braking squeal separately, yet only one event is logged.
    EXPECT_EQ(w.sounds("screech"), 1);
}

TEST(CarSoundTest, AHeadOnCrashIsLouderThanAGlancingScrapeAndEachIsOneSound) {
    auto hitAt = [](float heading) {
        HeardCar w;
        // A wall across the road 30 m ahead, met straight on or at a slant.
        platform::Object& wall = w.box("Wall", Vec3(0, 1.5f, 30), Vec3(60, 3, 1));
        wall.transform().setEulerAngles(Vec3(0, heading, 0));
        std::size_t from = 0;
        // Gives up after 300 frames, six seconds. Zero can stand for no hit yet because the
        // recording already holds 5000 samples.
        for (int i = 0; i < 300 && from == 0; ++i) {
            w.drive(0, 1, kStep);
            if (w.sounds("hit") + w.sounds("scrape") > 0) from = w.now() - kPerStep;
        }
        w.drive(0, 0, 0.3f);
        struct {
            float loudest;
            int crashes, scrapes;
        } r{from ? peak(w.span(from, w.now())) : 0.0f, w.sounds("hit"), w.sounds("scrape")};
        return r;
    };
    const auto headOn = hitAt(0.0f);
    // Turned by 75 degrees, the wall runs only 15 degrees off the car's path.
    const auto glancing = hitAt(75.0f);
    EXPECT_EQ(headOn.crashes, 1);
    EXPECT_EQ(glancing.crashes, 0);
    EXPECT_GE(glancing.scrapes, 1);
    EXPECT_GT(headOn.loudest, glancing.loudest * 1.3f) << headOn.loudest << " against " << glancing.loudest;
}

TEST(CarSoundTest, PausedOrSwitchedOffItIsSilentAndItComesBackOnResume) {
    HeardCar w;
    w.drive(0, 1, 1.0f);
    EXPECT_GT(peak(w.span(w.now() - 1000, w.now())), 0.05f);
    w.t.engine.time().timeScale = 0.0f;
    // Frames and mixing go on while paused; only the last 1000 samples are judged, which leaves
    // time to fall silent.
    w.drive(0, 1, 0.5f);
    EXPECT_LT(peak(w.span(w.now() - 1000, w.now())), 1e-3f) << "paused";
    w.t.engine.time().timeScale = 1.0f;
    w.drive(0, 1, 0.5f);
    EXPECT_GT(peak(w.span(w.now() - 2000, w.now())), 0.05f) << "resumed";
    w.t.engine.audio().setListenerVolume(0.0f);
    w.drive(0, 1, 0.3f);
    EXPECT_EQ(peak(w.span(w.now() - 1000, w.now())), 0.0f) << "the sound switch off";
    w.t.engine.audio().setListenerVolume(1.0f);
    w.car.root->destroy();
    // The voices are stopped by the time this frame ends; the next frame is the one checked for
    // silence.
    w.frame();
    EXPECT_EQ(w.sounds("engine stop"), 1) << "leaving stops the voices, once";
    w.frame();
    EXPECT_LT(peak(w.span(w.now() - kPerStep, w.now())), 1e-3f);
}

TEST(CarSoundTest, ReversingWhines) {
    HeardCar w;
    std::size_t from = w.now();
    w.drive(0, 0, 0.5f);
    const float still = hiss(w.span(from, w.now()));
    // Two seconds of reversing come first, so the measured half second has the car well under way.
    w.drive(0, -1, 2.0f);
    from = w.now();
    w.drive(0, -1, 0.5f);
    EXPECT_EQ(w.sound->gear(), -1);
    EXPECT_GT(hiss(w.span(from, w.now())), still * 2.0f);
}

// A car idling steadily sets nothing new on its voices frame after frame; switched off and on again it
// starts fresh voices, which are set again and sound as before.
TEST(CarSoundTest, AnIdlingCarSwitchedOffAndOnSoundsAsBefore) {
    HeardCar w;
    w.drive(0, 0, 1.5f);
    const float idling = peak(w.span(w.now() - 2000, w.now()));
    const float note = pitch(w.span(w.now() - 2000, w.now()));
    ASSERT_GT(idling, 0.01f);
    ASSERT_GT(note, 0.0f);
    w.sound->setEnabled(false);
    w.drive(0, 0, 0.3f);
    EXPECT_LT(peak(w.span(w.now() - 1000, w.now())), 1e-3f) << "switched off";
    w.sound->setEnabled(true);
    w.drive(0, 0, 1.5f);
    EXPECT_NEAR(peak(w.span(w.now() - 2000, w.now())), idling, idling * 0.1f) << "switched on again";
    EXPECT_NEAR(pitch(w.span(w.now() - 2000, w.now())), note, note * 0.05f) << "at the same note";
}
