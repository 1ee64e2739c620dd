// Random touch streams into a drive's screen: the screen-button set and its dispatcher, the steering
// wheel, the steering buttons and the pedals, as the worlds and the stunt courses build them. Any finger
// count, any phase order, positions anywhere (NaN, infinities and huge values too), any frame time. The game
// must not crash, every control value must stay finite and in its range, and once every finger has lifted
// the pedals and the steering must come back to the centre.
//
// Input, read byte by byte from the front: the screen (world or stunt course, control scheme, tutorial
// seen, timed levels, advertisements, game mode), the car and the screen size; then frames until the bytes
// run out, each its touches (count; per touch finger, phase, where, movement), an optional tilt and the
// frame time. A finger can aim at a control by name, at any screen texture, anywhere on the screen or at
// odd values. TARMAC_FUZZ_LOG=1 prints the game's log while an input plays.
#include "ScratchFolder.h"
#include "controls/AxisTouchButton.h"
#include "controls/BrakeLights.h"
#include "controls/CarUserControl.h"
#include "controls/ControlEnabled.h"
#include "controls/ForcedReset.h"
#include "controls/SteeringGUI.h"
#include "menu/SoundControl.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/TiltInput.h"
#include "platform/Vehicle.h"
#include "scenes/PlayerCars.h"
#include "scenes/Scenes.h"
#include "scenes/StuntScenes.h"
#include "scenes/WorldScene.h"
#include "state/AchievementHandler.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/GameStateReset.h"
#include "world/GameManager.h"
#include "world/LevelManager.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;
using platform::Vec3;

namespace {

// Enough for a long press, a drag and a few button rows, short enough for thousands of inputs a minute.
constexpr int kMaxFrames = 240;
constexpr int kMaxTouches = 12;
// Half the size of the ground the car stands on, metres.
constexpr float kGround = 150.0f;

[[noreturn]] void broken(const std::string& what, long frame) {
    std::fprintf(stderr, "fuzz_touch: %s (frame %ld)\n", what.c_str(), frame);
    std::abort();
}

void require(bool holds, const std::string& what, long frame) {
    if (!holds) broken(what, frame);
}

bool inUnitRange(float v) {
    return std::isfinite(v) && v >= -1.0f && v <= 1.0f;
}

const fs::path& scratch() {
    return ScratchFolder("fuzz-touch");
}

// The screens of a drive, each as small as the game's own builders allow: ground, car, camera and the
// screen with its controller, without the town or the course around them.
void buildWorldScreen(platform::Scene& scene, bool timed) {
    OpenWorld::AddGround(scene, kGround, platform::Color(0.3f, 0.5f, 0.3f, 1));
    OpenWorld::AddDrivingCamera(scene, platform::Color(0.5f, 0.7f, 0.9f, 1), 500.0f);
    const OpenWorld::DrivingScreen screen = OpenWorld::AddDrivingScreen(scene, timed);
    OpenWorld::AddLevelController(scene, screen, Vec3(0, 0.5f, 0), {});
    AddBootObject(scene, false);
}

void buildStuntScreen(platform::Scene& scene) {
    OpenWorld::AddGround(scene, kGround, platform::Color(0.3f, 0.5f, 0.3f, 1));
    const std::vector<platform::Template> cars = PlayerCarTemplates();
    scene.instantiate(cars[static_cast<std::size_t>(StaticVariables::sv_carSelectedNumber)],
                      Vec3(0, 0.5f, 0));
    AddMainCamera(scene, false);
    // Wired as the stunt courses wire their controller.
    AddStuntController(scene);
    AddBootObject(scene, false);
}

// The game's state as a fresh launch has it; the scenes' class-wide pointers must be clear by now.
void resetGame() {
    resetGameState();
    SteeringGUI::wheelAngle = 0.0f;
    SteeringGUI::SteerAngle = 0.0f;
    SoundControl::Sound = true;
}

void requireNoStaleInstances() {
    require(!GameManager::mstatic_gameManager && !LevelManager::mscript_levelManager &&
                !BrakeLights::mscript_blight && !ForcedReset::mscript_reset &&
                !ControlEnabled::mstatic_controls && !AchievementHandler::mscript_achievements,
            "a destroyed scene left a class-wide pointer behind", -1);
}

// The input, read from the front; past its end every read gives 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // 0 to n − 1.
    int pick(int n) { return byte() % n; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return v;
    }
    // Any float at all, NaNs and infinities included.
    float raw() {
        const std::uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // `from` to `to` in 256 steps.
    float between(float from, float to) { return from + (to - from) * static_cast<float>(byte()) / 255.0f; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Coordinates a device could never send, and some it could.
float oddValue(Bytes& in) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    static constexpr std::array<float, 12> kValues = {
        std::numeric_limits<float>::quiet_NaN(),  kInf,  -kInf,  std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(),       1e30f, -1e30f, -0.0f,
        std::numeric_limits<float>::denorm_min(), 0.0f,  -1.0f,  1e7f};
    return kValues[static_cast<std::size_t>(in.pick(kValues.size()))];
}

float frameTime(Bytes& in) {
    static constexpr std::array<float, 10> kTimes = {1.0f / 60, 1.0f / 60, 1.0f / 30, 0.0f, 1.0f / 120,
                                                     0.1f,      0.5f,      1.0f,      3.0f, 10.0f};
    const std::uint8_t pick = in.byte();
    if (pick < 240) return kTimes[pick % kTimes.size()];
    return pick < 250 ? in.between(0.0f, 60.0f) : in.raw();
}

// The controls a finger can aim at by name; the wheel has no screen texture and is found apart.
constexpr std::array<const char*, 24> kControls = {
    "Tutorial",        "CarAccelerator", "CarBrakePedal",       "Btn_Break",           "SteerLeft",
    "SteerRight",      "SteeringWheel",  "Btn_Pause",           "Btn_PauseStunt",      "Btn_Resume",
    "Btn_ResumeStunt", "Btn_Retry",      "Btn_RetryStuntStart", "Btn_HomeLevel",       "Btn_Resetter",
    "Btn_RetryTimer",  "Btn_BackToGame", "Btn_RetryStunt",      "Btn_BackToGameStunt", "Btn_Sound",
    "SchemeWheel",     "SchemeButtons",  "SchemeTilt",          "TutorialHand"};

class Run {
public:
    explicit Run(Bytes& in) : in_(in) {}

    void play() {
        const std::uint8_t setup = in_.byte();
        const bool stunt = setup & 1;
        const int scheme = (setup >> 1) % 3; // buttons, wheel, tilt
        StaticVariables::sv_btnController = scheme == 0;
        StaticVariables::sv_steeringControl = scheme == 1;
        StaticVariables::sv_tiltControl = scheme == 2;
        StaticVariables::sv_tutorialSeen = setup & 8;
        const bool timed = setup & 16;
        const bool ads = setup & 32;
        const std::array<const std::string*, 3> modes = {&SceneNames::Traffic, &SceneNames::FreeRoam,
                                                         &SceneNames::CheckPoint};
        StaticVariables::sv_gameModeSelected = *modes[static_cast<std::size_t>((setup >> 6) % 3)];
        StaticVariables::sv_carSelectedNumber = in_.pick(10);
        static constexpr std::array<std::array<int, 2>, 8> kScreens = {
            {{1280, 800}, {1280, 720}, {2400, 1080}, {720, 1280}, {320, 240}, {1, 1}, {0, 0}, {-40, -10}}};
        const std::array<int, 2> size = kScreens[static_cast<std::size_t>(in_.pick(kScreens.size()))];

        fs::remove_all(scratch());
        fs::create_directories(scratch());
        platform::EngineSettings settings;
        settings.prefsPath = scratch() / "prefs.txt";
        settings.screenWidth = size[0];
        settings.screenHeight = size[1];
        // TARMAC_FUZZ_LOG=1 prints the game's log, for reading what a saved input does.
        static const bool verbose = std::getenv("TARMAC_FUZZ_LOG") != nullptr;
        settings.logSink = [this](platform::Log::Level level, const std::string& line) {
            scenes_ += level == platform::Log::Level::Scene;
            if (verbose) std::fprintf(stderr, "log: %s\n", line.c_str());
        };
        {
            platform::Engine engine(settings);
            engine.ads().settings.enabled = ads;
            RegisterScenes(engine.scenes());
            engine.scenes().add("TouchScreen", [stunt, timed](platform::Scene& s) {
                if (stunt)
                    buildStuntScreen(s);
                else
                    buildWorldScreen(s, timed);
            });
            if (!engine.start("TouchScreen")) broken("the screen did not open", 0);
            long frame = 0;
            for (; frame < kMaxFrames && !in_.empty(); ++frame) {
                feed(engine);
                engine.runFrame(frameTime(in_));
                check(engine, frame);
                // A button that leaves the screen (home, retry) ends the run: the next scene is not ours.
                if (scenes_ > 1) break;
            }
            if (scenes_ == 1) letGo(engine, frame);
        }
        requireNoStaleInstances();
    }

private:
    void feed(platform::Engine& engine) {
        platform::Input& input = engine.input();
        input.beginFrame();
        const int count = in_.pick(kMaxTouches + 1);
        for (int i = 0; i < count && !in_.empty(); ++i) {
            Touch t;
            const std::uint8_t finger = in_.byte();
            t.fingerId = finger < 250 ? finger % 5 : static_cast<int>(in_.u32());
            t.phase = static_cast<TouchPhase>(in_.pick(5));
            t.position = position(engine);
            if (in_.byte() & 1) t.deltaPosition = Vec2(in_.raw(), in_.raw());
            fingers_.insert(t.fingerId);
            input.touches.push_back(t);
        }
        if (in_.byte() >= 250)
            input.acceleration = Vec3(in_.between(-20, 20), in_.between(-20, 20), in_.between(-20, 20));
    }

    // Where a finger lands, in touch pixels.
    Vec2 position(platform::Engine& engine) {
        const platform::Input& input = engine.input();
        switch (in_.pick(5)) {
        case 0: { // on a control, near its middle
            const platform::Rect r =
                controlRect(engine, kControls[static_cast<std::size_t>(in_.pick(kControls.size()))]);
            return Vec2(r.x + r.width * in_.between(-0.1f, 1.1f), r.y + r.height * in_.between(-0.1f, 1.1f));
        }
        case 1: { // on any screen texture
            const auto textures = engine.scene().componentsOfType<platform::ScreenTexture>();
            if (textures.empty()) return Vec2(0, 0);
            const platform::Rect r =
                textures[static_cast<std::size_t>(in_.byte()) % textures.size()]->screenRect(
                    input.screenWidth, input.screenHeight);
            return Vec2(r.x + r.width * in_.between(0, 1), r.y + r.height * in_.between(0, 1));
        }
        case 2: // anywhere on the screen
            return Vec2(static_cast<float>(input.screenWidth) * in_.between(0, 1),
                        static_cast<float>(input.screenHeight) * in_.between(0, 1));
        case 3:
            return Vec2(oddValue(in_), oddValue(in_));
        default:
            return Vec2(in_.raw(), in_.raw());
        }
    }

    // The control's rectangle in touch pixels (origin bottom-left), or an empty one where there is none.
    static platform::Rect controlRect(platform::Engine& engine, const std::string& name) {
        const platform::Input& input = engine.input();
        platform::Object* o = engine.scene().findIncludingInactive(name);
        if (!o) return {};
        if (const SteeringGUI* wheel = o->getComponent<SteeringGUI>()) {
            platform::Rect r = wheel->wheelPosition; // drawn from the top
            r.y = static_cast<float>(input.screenHeight) - r.y - r.height;
            return r;
        }
        const platform::ScreenTexture* t = o->getComponent<platform::ScreenTexture>();
        return t ? t->screenRect(input.screenWidth, input.screenHeight) : platform::Rect{};
    }

    // Every finger lifts (just off the screen's corner), and the screen is left alone for two seconds:
    // whatever the stream did before, the pedals and steering must come back to the centre unless the game
    // is paused or slowed down.
    void letGo(platform::Engine& engine, long frame) {
        platform::Input& input = engine.input();
        input.beginFrame();
        for (int finger : fingers_) {
            Touch t;
            t.fingerId = finger;
            t.position = Vec2(-1, -1);
            t.phase = TouchPhase::Ended;
            input.touches.push_back(t);
        }
        bool running = true;
        for (int i = 0; i < 120; ++i, ++frame) {
            engine.runFrame(1.0f / 60);
            check(engine, frame);
            input.beginFrame();
            running = running && scenes_ == 1 && engine.time().timeScale >= 0.5f;
        }
        if (!running) return;
        platform::Scene& scene = engine.scene();
        require(engine.virtualInput().value("Vertical") == 0.0f, "the pedals did not come back", frame);
        bool tilting = false;
        for (platform::TiltInput* tilt : scene.componentsOfType<platform::TiltInput>())
            tilting = tilting || tilt->enabled();
        if (!tilting)
            require(engine.virtualInput().value("Horizontal") == 0.0f, "the steering did not come back",
                    frame);
        for (SteeringGUI* wheel : scene.componentsOfType<SteeringGUI>()) {
            if (!wheel->enabled()) continue;
            require(!wheel->wheelBeingHeld, "the wheel is held with no finger on it", frame);
            require(std::abs(SteeringGUI::wheelAngle) < 1e-3f, "the wheel did not come back", frame);
        }
    }

    void check(platform::Engine& engine, long frame) {
        for (const char* name : {"Horizontal", "Vertical", "HandBrake"}) {
            require(inUnitRange(engine.virtualInput().value(name)), std::string(name) + " axis out of range",
                    frame);
            if (auto axis = engine.virtualInput().find(name))
                require(inUnitRange(axis->value()), std::string(name) + " axis out of range", frame);
        }
        require(inUnitRange(SteeringGUI::SteerAngle), "steer angle out of range", frame);
        require(std::isfinite(SteeringGUI::wheelAngle), "wheel angle not finite", frame);
        platform::Scene& scene = engine.scene();
        for (SteeringGUI* wheel : scene.componentsOfType<SteeringGUI>(true))
            require(std::abs(SteeringGUI::wheelAngle) <= wheel->maximumAngle, "wheel turned too far", frame);
        for (AxisTouchButton* button : scene.componentsOfType<AxisTouchButton>(true))
            require(inUnitRange(button->axisValue), "a button's target value out of range", frame);
        for (CarUserControl* bridge : scene.componentsOfType<CarUserControl>(true))
            require(inUnitRange(bridge->h) && inUnitRange(bridge->v), "the car's input out of range", frame);
        for (platform::VehicleController* car : scene.componentsOfType<platform::VehicleController>(true)) {
            require(inUnitRange(car->steerInput()) && inUnitRange(car->accelInput()),
                    "the vehicle's input out of range", frame);
            const Vec3 p = car->object().transform().position();
            require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "the car left the world",
                    frame);
        }
        const float scale = engine.time().timeScale;
        require(std::isfinite(scale) && scale >= 0.0f, "time scale not finite", frame);
    }

    Bytes& in_;
    int scenes_ = 0;        // scene starts the log reported
    std::set<int> fingers_; // every finger id the stream used
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetGame();
    Bytes in(data, size);
    Run(in).play();
    return 0;
}
