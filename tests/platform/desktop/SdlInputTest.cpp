/*
 * Feeds hand-built SDL events through the translator and checks the touches, pointer buttons, keys
 * and screen size that come out in platform::Input. Events go in between beginFrame and endFrame,
 * and results are read after endFrame, so one call of frame is one step of the game. The
 * translator and the Input last for the whole test, which lets a press be followed through later
 * frames: a touch that ends is still listed in the frame that reports it and is gone in the next.
 */
#include "platform/desktop/SdlInput.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using platform::TouchPhase;
using platform::Vec2;

namespace {

// The device in which matters: 0 stands for an ordinary mouse here, while SDL_TOUCH_MOUSEID marks
// the copy SDL makes of a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    // Zeroed first, so fields that are not set below hold 0 rather than leftover bytes of the
    // union.
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event press(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    return mouseButton(SDL_MOUSEBUTTONDOWN, x, y, button);
}
SDL_Event release(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    return mouseButton(SDL_MOUSEBUTTONUP, x, y, button);
}
SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1 with y from the top, not in
// pixels. The default touch device 7 is arbitrary; it just has to differ from SDL_MOUSE_TOUCHID.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// For a size change, data1 and data2 carry the new width and height in event units; focus events
// leave them 0.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

struct SdlInputTest : ::testing::Test {
    platform::SdlInput sdl;
    platform::Input in;
    // The first pair is the window in event units, the second in pixels. They are equal here, so
    // mouse coordinates map one to one unless a test replaces this.
    platform::WindowSize window{1280, 800, 1280, 800};

    // One frame with these events, as the front-end feeds it.
    void frame(const std::vector<SDL_Event>& events = {}) {
        sdl.beginFrame(in);
        for (const SDL_Event& e : events)
            sdl.handleEvent(e, window, in);
        sdl.endFrame(in);
    }
};

// Checks the left button alone, index 0. Down and up last one frame; held runs from the press to
// the frame before the release is reported.
void expectPointer(const platform::Input& in, bool down, bool held, bool up) {
    EXPECT_EQ(in.mouseDown[0], down);
    EXPECT_EQ(in.mouseHeld[0], held);
    EXPECT_EQ(in.mouseUp[0], up);
}

} // namespace

// --- The mouse as finger 0 and as the pointer ---

TEST_F(SdlInputTest, LeftButtonIsFingerZeroAndThePointerFrameByFrame) {
    // What one frame is fed and what must come out. The position is the last one of the frame and
    // the delta is measured from the frame before: two motions from (110, 690) by way of (120,
    // 690) to (130, 680) give one Moved with {20, 10}. A press at y 700 lands at 800 - 700 - 0.5 =
    // 99.5.
    struct Frame {
        std::vector<SDL_Event> events;
        TouchPhase phase;
        Vec2 position;
        Vec2 delta;
        bool down, held, up;
    };
    // Event y counts from the top; the game's from the bottom, through each pixel's centre.
    const std::vector<Frame> frames = {
        {{press(100, 700)}, TouchPhase::Began, {100.5f, 99.5f}, {0, 0}, true, true, false},
        {{}, TouchPhase::Stationary, {100.5f, 99.5f}, {0, 0}, false, true, false},
        {{motion(110, 690)}, TouchPhase::Moved, {110.5f, 109.5f}, {10, 10}, false, true, false},
        {{motion(120, 690), motion(130, 680)},
         TouchPhase::Moved,
         {130.5f, 119.5f},
         {20, 10},
         false,
         true,
         false},
        {{motion(130, 680)}, TouchPhase::Stationary, {130.5f, 119.5f}, {0, 0}, false, true, false},
        {{motion(131, 680), release(135, 680)},
         TouchPhase::Ended,
         {135.5f, 119.5f},
         {5, 0},
         false,
         false,
         true},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Frame& f = frames[i];
        frame(f.events);
        // The same single touch has to be there in each frame, the one that ends it included.
        ASSERT_EQ(in.touchCount(), 1);
        const platform::Touch& t = in.touches[0];
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, f.phase);
        EXPECT_EQ(t.position, f.position);
        EXPECT_EQ(t.deltaPosition, f.delta);
        expectPointer(in, f.down, f.held, f.up);
        EXPECT_EQ(in.mousePosition, f.position);
    }
    // A frame after Ended the touch is gone, and primaryFinger goes back to -1, meaning no finger
    // drives the pointer.
    frame();
    EXPECT_EQ(in.touchCount(), 0);
    expectPointer(in, false, false, false);
    EXPECT_EQ(in.primaryFinger, -1);
}

TEST_F(SdlInputTest, AClickWithinOneFrameStillBeginsAndEndsInTurn) {
    // Both events arrive together, but a touch shows one phase per frame. The press is reported
    // now and the release is kept for the next frame, so code that polls once a frame sees both.
    frame({press(10, 10), release(10, 10)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Began);
    expectPointer(in, true, true, false);
    // No new events: the Ended seen here is the release kept from the frame before.
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Ended);
    expectPointer(in, false, false, true);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(SdlInputTest, TheEnginesOwnTouchEmulationIsOffSoNothingCountsTwice) {
    frame({press(10, 10)});
    EXPECT_FALSE(in.simulateMouseWithTouches);
    // With simulateMouseWithTouches off this has to leave the buttons as the translator set them;
    // otherwise the finger made from the mouse would press the pointer a second time.
    in.emulatePointer(); // as the engine does at the start of every frame
    expectPointer(in, true, true, false);
    frame({release(10, 10)});
    in.emulatePointer();
    expectPointer(in, false, false, true);
}

TEST_F(SdlInputTest, HoverMovesThePointerWithoutPressing) {
    // No button is down, so no touch is made, yet the pointer follows: the top row, y 0, becomes
    // 800 - 0.5 = 799.5.
    frame({motion(639, 0)});
    EXPECT_EQ(in.touchCount(), 0);
    expectPointer(in, false, false, false);
    EXPECT_EQ(in.mousePosition, Vec2(639.5f, 799.5f));
}

TEST_F(SdlInputTest, DenseScreensScaleEventUnitsToPixels) {
    // Two pixels for each event unit. The half for the pixel's centre is added before scaling: (10
    // + 0.5) * 2 = 21 across, and 800 - 21 = 779 up.
    window = {640, 400, 1280, 800};
    frame({press(10, 10)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].position, Vec2(21, 779));
}

TEST_F(SdlInputTest, RightAndMiddleButtonsArePointerButtonsOnly) {
    // The middle button goes down and up within this frame, so like a quick left click it reads as
    // held now and as released in the next frame.
    frame({press(5, 5, SDL_BUTTON_RIGHT), press(5, 5, SDL_BUTTON_MIDDLE), release(5, 5, SDL_BUTTON_MIDDLE)});
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_TRUE(in.mouseDown[1] && in.mouseHeld[1] && !in.mouseUp[1]);
    EXPECT_TRUE(in.mouseDown[2] && in.mouseHeld[2] && !in.mouseUp[2]);
    expectPointer(in, false, false, false);
    // Two releases are reported together: the right button's own, and the middle one kept from the
    // frame before.
    frame({release(5, 5, SDL_BUTTON_RIGHT)});
    EXPECT_TRUE(!in.mouseDown[1] && !in.mouseHeld[1] && in.mouseUp[1]);
    EXPECT_TRUE(!in.mouseDown[2] && !in.mouseHeld[2] && in.mouseUp[2]);
    frame();
    EXPECT_FALSE(in.mouseUp[1] || in.mouseUp[2] || in.mouseHeld[1] || in.mouseHeld[2]);
}

// --- Touch screens ---

TEST_F(SdlInputTest, FingersGetSmallStableIdsAndPixelPositions) {
    // SDL's finger ids can be any number; the game gets the smallest free one, counted from 0.
    // Positions are plain fractions with no half pixel added: 0.25 gives 1280 * 0.25 = 320 across
    // and 800 * (1 - 0.25) = 600 up.
    frame({finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f), finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f)});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches[0].fingerId, 0);
    EXPECT_EQ(in.touches[0].position, Vec2(320, 600));
    EXPECT_EQ(in.touches[1].fingerId, 1);
    EXPECT_EQ(in.touches[1].position, Vec2(640, 0));

    // The ended finger keeps its id and its place in the list for this frame. The other goes from
    // y 1.0 to 0.5, from pixel 0 to 400, hence the delta of 400 upwards.
    frame({finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f), finger(SDL_FINGERUP, 9001, 0.25f, 0.25f)});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches[0].fingerId, 0);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches[1].fingerId, 1);
    EXPECT_EQ(in.touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches[1].deltaPosition, Vec2(0, 400));

    // Id 0 is free again; the finger still down keeps 1. A second device's finger 42 is another finger.
    frame({finger(SDL_FINGERDOWN, 5, 0.0f, 0.0f), finger(SDL_FINGERDOWN, 42, 1.0f, 0.0f, 8)});
    // The list runs in the order the fingers went down, not by id: the old finger 1 comes first,
    // then the new 0 and 2. Look a touch up by fingerId, not by index.
    ASSERT_EQ(in.touchCount(), 3);
    EXPECT_EQ(in.touches[0].fingerId, 1);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touches[1].fingerId, 0);
    EXPECT_EQ(in.touches[1].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches[2].fingerId, 2);
    EXPECT_EQ(in.touches[2].position, Vec2(1280, 800));
}

TEST_F(SdlInputTest, TheFirstFingerDownDrivesThePointer) {
    frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f)});
    expectPointer(in, true, true, false);
    EXPECT_EQ(in.mousePosition, Vec2(640, 400));
    EXPECT_EQ(in.primaryFinger, 0);

    // The first finger lifts at x 0.25, and the pointer takes that last position, 1280 * 0.25 =
    // 320, along with the release. The second finger's move in the same frame has no effect on it.
    frame({finger(SDL_FINGERMOTION, 2, 0.75f, 0.25f), finger(SDL_FINGERUP, 1, 0.25f, 0.5f)});
    expectPointer(in, false, false, true);
    EXPECT_EQ(in.mousePosition, Vec2(320, 400));

    // A finger already down does not take the pointer over; the next one to go down does.
    frame({finger(SDL_FINGERMOTION, 2, 0.5f, 0.25f)});
    expectPointer(in, false, false, false);
    EXPECT_EQ(in.mousePosition, Vec2(320, 400));
    // Id 0 came free when the first finger lifted, so the new finger gets it and primaryFinger
    // reads 0 again, though SDL's id is 3.
    frame({finger(SDL_FINGERDOWN, 3, 0.125f, 0.5f)});
    expectPointer(in, true, true, false);
    EXPECT_EQ(in.mousePosition, Vec2(160, 400));
    EXPECT_EQ(in.primaryFinger, 0);
}

TEST_F(SdlInputTest, SyntheticCopiesOfTouchesAndOfTheMouseAreIgnored) {
    // A real finger with the mouse copy the system makes of it.
    frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
           mouseButton(SDL_MOUSEBUTTONDOWN, 640, 400, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    ASSERT_EQ(in.touchCount(), 1);
    // The copy moves away and lets go while the real finger stays down. Were it heeded, the touch
    // would move or end and the pointer would jump to the corner.
    frame({motion(10, 10, SDL_TOUCH_MOUSEID),
           mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Stationary);
    expectPointer(in, false, true, false);
    EXPECT_EQ(in.mousePosition, Vec2(640, 400));
    // Lift the real finger, so that the next part starts with no touch but the mouse's own.
    frame({finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});

    // The mouse with the touch copy made of it.
    frame({press(100, 100), finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].position, Vec2(100.5f, 699.5f));
    frame({finger(SDL_FINGERUP, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Stationary);
}

TEST_F(SdlInputTest, LosingFocusCancelsWhatIsHeld) {
    frame({press(10, 10), key(SDL_KEYDOWN, SDLK_UP), press(10, 10, SDL_BUTTON_RIGHT)});
    // The system may send the releases to another window, so everything held has to be dropped
    // here or it would stay down for good.
    frame({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Canceled);
    // Cancelled: let go of without counting as a release.
    expectPointer(in, false, false, false);
    EXPECT_FALSE(in.mouseHeld[1] || in.mouseUp[1]);
    EXPECT_TRUE(in.keysHeld.empty());
    // The release that comes later belongs to nothing.
    frame({release(10, 10), release(10, 10, SDL_BUTTON_RIGHT), key(SDL_KEYUP, SDLK_UP)});
    EXPECT_EQ(in.touchCount(), 0);
    expectPointer(in, false, false, false);
    EXPECT_FALSE(in.mouseUp[1]);
    // A press the same frame took away is never reported.
    frame({press(10, 10), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(in.touchCount(), 0);
    expectPointer(in, false, false, false);
}

// --- Keys ---

TEST(SdlKeyNames, NamesTheKeysTheGameAsksAbout) {
    // Both Enter keys share one name, so the game asks once for either. Letters are named in
    // capitals although SDL's key codes for them are lower case.
    const std::vector<std::pair<SDL_Keycode, const char*>> named = {
        {SDLK_ESCAPE, "Escape"}, {SDLK_UP, "Up"},       {SDLK_DOWN, "Down"},     {SDLK_LEFT, "Left"},
        {SDLK_RIGHT, "Right"},   {SDLK_SPACE, "Space"}, {SDLK_RETURN, "Return"}, {SDLK_KP_ENTER, "Return"},
        {SDLK_a, "A"},           {SDLK_q, "Q"},         {SDLK_z, "Z"},           {SDLK_0, "0"},
        {SDLK_9, "9"},
    };
    for (const auto& [sym, name] : named)
        EXPECT_EQ(platform::keyName(sym), std::optional<std::string>(name)) << sym;
    // A key without a name gives nullopt, not an empty string, which lets the caller leave it out
    // of the key sets.
    for (SDL_Keycode sym : {SDLK_F1, SDLK_LSHIFT, SDLK_TAB, SDLK_KP_0, SDLK_BACKSPACE, SDLK_UNKNOWN})
        EXPECT_EQ(platform::keyName(sym), std::nullopt) << sym;
}

TEST_F(SdlInputTest, KeysGoDownOnceAndStayHeldUntilReleased) {
    // F1 has no name, so it reaches neither set.
    frame({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_F1)});
    EXPECT_EQ(in.keysDown, std::set<std::string>{"Escape"});
    EXPECT_EQ(in.keysHeld, std::set<std::string>{"Escape"});
    // The system's key repeat sends further down events; they must not count as new presses, while
    // the key stays held.
    frame({key(SDL_KEYDOWN, SDLK_ESCAPE, true)});
    EXPECT_TRUE(in.keysDown.empty());
    EXPECT_TRUE(in.key("Escape"));
    frame({key(SDL_KEYUP, SDLK_ESCAPE)});
    EXPECT_TRUE(in.keysHeld.empty());
}

TEST_F(SdlInputTest, AKeyTappedWithinOneFrameIsDownAndHeldForThatFrame) {
    // The release is applied after this frame, so a short tap is not lost to code that asks for
    // key rather than keyDown.
    frame({key(SDL_KEYDOWN, SDLK_q), key(SDL_KEYUP, SDLK_q)});
    EXPECT_TRUE(in.keyDown("Q"));
    EXPECT_TRUE(in.key("Q"));
    frame();
    EXPECT_FALSE(in.keyDown("Q"));
    EXPECT_FALSE(in.key("Q"));
    // Up and down again in one frame: held throughout, down again.
    frame({key(SDL_KEYDOWN, SDLK_SPACE)});
    // The release comes first and the new press cancels it. If it were still carried over to the
    // next frame, Space would drop out of keysHeld while it is down, which the last check would
    // catch.
    frame({key(SDL_KEYUP, SDLK_SPACE), key(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_TRUE(in.keyDown("Space"));
    frame();
    EXPECT_TRUE(in.key("Space"));
}

// --- Window size and absurd values ---

TEST_F(SdlInputTest, ResizingChangesTheScreenSize) {
    struct Case {
        platform::WindowSize window;
        int w, h;
        int expectW, expectH;
    };
    // The new size is scaled by the ratio of the old one: 640 units over 1280 pixels is 2, so 800
    // x 600 becomes 1600 x 1200. Results are kept from 1 to 32768, and a window with no size yet
    // counts as a ratio of 1.
    const std::vector<Case> cases = {
        {{1280, 800, 1280, 800}, 1920, 1080, 1920, 1080},
        {{640, 400, 1280, 800}, 800, 600, 1600, 1200},
        {{1280, 800, 1280, 800}, 0, -5, 1, 1},
        {{1280, 800, 1280, 800}, INT_MAX, INT_MIN, 32768, 1},
        {{0, 0, 0, 0}, 300, 200, 300, 200},
    };
    for (const Case& c : cases) {
        window = c.window;
        frame({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, c.w, c.h)});
        EXPECT_EQ(in.screenWidth, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(in.screenHeight, c.expectH) << c.w << "x" << c.h;
    }
}

TEST_F(SdlInputTest, AbsurdCoordinatesAreClampedToTheScreen) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        SDL_Event down;
        platform::WindowSize window;
        Vec2 expect;
    };
    const platform::WindowSize normal{1280, 800, 1280, 800};
    // Results stay within 0 to the window's size, both ends included. Not-a-number becomes 0, and
    // an infinite y of -inf, above the top, becomes 800. A window of zero or negative size is
    // treated as 1 x 1: a press at (3, 3) is clamped to {1, 0}, and a finger at 0.5 lands at {0.5,
    // 0.5}.
    const std::vector<Case> cases = {
        {"mouse far left and above", press(-100000, -100000), normal, {0, 800}},
        {"mouse at the integer limits", press(INT_MAX, INT_MAX), normal, {1280, 0}},
        {"mouse at the negative limits", press(INT_MIN, INT_MIN), normal, {0, 800}},
        {"finger outside the window", finger(SDL_FINGERDOWN, 1, 5.0f, -3.0f), normal, {1280, 800}},
        {"finger not a number", finger(SDL_FINGERDOWN, 1, nan, nan), normal, {0, 0}},
        {"finger infinite", finger(SDL_FINGERDOWN, 1, inf, -inf), normal, {1280, 800}},
        {"window of no size", press(3, 3), {0, 0, 0, 0}, {1, 0}},
        {"window of negative size", finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), {-4, -4, -4, -4}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new translator and Input for each case, so that a button or finger still down from one
        // case does not affect the next.
        platform::SdlInput fresh;
        platform::Input input;
        fresh.beginFrame(input);
        fresh.handleEvent(c.down, c.window, input);
        fresh.endFrame(input);
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.touches[0].position, c.expect);
        EXPECT_EQ(input.mousePosition, c.expect);
    }
}
