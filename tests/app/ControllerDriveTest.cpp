#include "app/ArrowKeys.h"
#include "app/KeyActions.h"
#include "controls/CarUserControl.h"
#include "platform/Vehicle.h"
#include "platform/desktop/SdlInput.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>
#include <vector>

// A game controller on the desktop, fed as SDL's events into the front-end's own translation, drives a car in
// "Traffic" and pauses the game.
namespace {

SDL_Event axis(Uint8 which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which;
    e.caxis.value = value;
    return e;
}
SDL_Event button(Uint8 which, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = which;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
SDL_Event removed() {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = 0;
    return e;
}

struct ControllerDrive : ::testing::Test {
    TestEngine t;
    platform::SdlInput sdl;
    KeyActions keys;
    platform::WindowSize window{1280, 800, 1280, 800};
    CarUserControl* bridge = nullptr;
    platform::VehicleController* car = nullptr;

    void SetUp() override {
        BindArrowKeys(t.engine.virtualInput());
        StaticVariables::sv_btnController = true; // as the menu leaves it
        ASSERT_TRUE(t.engine.start(SceneNames::Traffic));
        AddBootObject(t.engine.scene(), false); // as the runner's --scene has it: the pause asks for an ad
        const auto bridges = t.engine.scene().componentsOfType<CarUserControl>();
        ASSERT_FALSE(bridges.empty());
        bridge = bridges.front();
        car = bridge->car;
        ASSERT_NE(car, nullptr);
    }
    // One frame as the desktop front-end plays it.
    void frame(const std::vector<SDL_Event>& events = {}) {
        platform::Input& in = t.engine.input();
        sdl.beginFrame(in);
        for (const SDL_Event& e : events)
            sdl.handleEvent(e, window, in);
        sdl.endFrame(in);
        keys.apply(t.engine);
        t.engine.runFrame(TestEngine::kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
};

} // namespace

TEST_F(ControllerDrive, TheTriggersDriveTheStickSteersAndStartPausesAndResumes) {
    frames(30);
    const float resting = car->forwardSpeed();

    frame({axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)});
    frames(120);
    EXPECT_GT(car->forwardSpeed(), resting + 4.0f);
    EXPECT_FLOAT_EQ(bridge->v, 1.0f);

    // Half the stick to the right, past its dead zone, steers part way; all of it steers fully.
    frame({axis(SDL_CONTROLLER_AXIS_LEFTX, 16384)});
    EXPECT_GT(bridge->h, 0.3f);
    EXPECT_LT(bridge->h, 0.6f);
    frame({axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)});
    EXPECT_FLOAT_EQ(bridge->h, 1.0f);
    // A stick resting a little off centre steers nothing.
    frame({axis(SDL_CONTROLLER_AXIS_LEFTX, -3000)});
    EXPECT_FLOAT_EQ(bridge->h, 0.0f);

    // The left trigger brakes.
    frame({axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)});
    EXPECT_FLOAT_EQ(bridge->v, -1.0f);

    // Start pauses (the on-screen pause button's row runs), and Start again resumes.
    frame({button(SDL_CONTROLLER_BUTTON_START, true)});
    frame({button(SDL_CONTROLLER_BUTTON_START, false)});
    EXPECT_EQ(t.engine.time().timeScale, 0.0f);
    frames(30); // the pause page slides in
    frame({button(SDL_CONTROLLER_BUTTON_START, true), button(SDL_CONTROLLER_BUTTON_START, false)});
    frame();
    EXPECT_EQ(t.engine.time().timeScale, 1.0f);

    // Pulled out mid-drive, it lets go of the pedals and the steering.
    frame({axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), removed()});
    frame();
    EXPECT_FLOAT_EQ(bridge->h, 0.0f);
    EXPECT_FLOAT_EQ(bridge->v, 0.0f);
}

TEST_F(ControllerDrive, TheDpadSteersAsTheArrowKeysAndXHoldsTheHandBrake) {
    frame({button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)});
    frames(30);
    EXPECT_FLOAT_EQ(bridge->h, -1.0f);
    frame({button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false)});
    frames(30);
    EXPECT_FLOAT_EQ(bridge->h, 0.0f);

    // At a standstill the hand brake drives its own axis and says so every frame it is held.
    const auto handBrakes = [this] {
        int n = 0;
        for (const LoggedEvent& e : t.events)
            n += e.text == "HANDBRAKE";
        return n;
    };
    // A taps the tutorial picture away: the controls come on screen.
    frame({button(SDL_CONTROLLER_BUTTON_A, true), button(SDL_CONTROLLER_BUTTON_A, false)});
    frames(5);
    const int before = handBrakes();
    frame({button(SDL_CONTROLLER_BUTTON_X, true)});
    frames(9);
    frame({button(SDL_CONTROLLER_BUTTON_X, false)});
    frames(5);
    EXPECT_EQ(handBrakes() - before, 10);
}
