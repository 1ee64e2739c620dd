/*
 * Plays picture frames through a looping or one-shot animation on a screen texture and measures a
 * frame-rate readout, running an engine frame by frame and comparing what shows with a computed
 * answer. The fixtures pass a scene builder to open(), which starts it, so the component pointers
 * they keep are set once build() returns. Settings needed from the start are filled in by the
 * builder, before a frame runs. The tests then step the engine, at 60 frames a second unless they
 * pass a length, and read the component, the texture or the recorded GUI commands.
 */
#include "gui/FPSDisplay.h"
#include "gui/GuiTextureAnimation.h"
#include "gui/UIAnimation.h"
#include "support/TestEngine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The number in the name keeps the images apart, so that shown() can tell which one is up; a count
// of 3 gives frame0, frame1 and frame2, and a count of 0 an empty list.
std::vector<platform::ImageRef> makeFrames(int count) {
    std::vector<platform::ImageRef> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(platform::makeImage("frame" + std::to_string(i), 64, 32));
    return frames;
}

// Which of `frames` a texture shows: its index, -1 for none, -2 for something else.
int shown(const platform::ScreenTexture* texture, const std::vector<platform::ImageRef>& frames) {
    if (!texture || !texture->texture) return -1;
    auto it = std::find(frames.begin(), frames.end(), texture->texture);
    return it == frames.end() ? -2 : static_cast<int>(it - frames.begin());
}

// Runs a scene built by `build` as the only thing in the game.
void open(TestEngine& t, std::function<void(platform::Scene&)> build) {
    t.engine.scenes().add("Bench", std::move(build));
    // A failed ASSERT_TRUE returns from the function it stands in, so open() has to return void,
    // and the test that called it carries on.
    ASSERT_TRUE(t.engine.start("Bench"));
}

// A loading spinner or splash on a screen texture of 64 × 32 pixels.
struct TextureEffectsSplash : ::testing::Test {
    TestEngine t;
    // build() hands over the list as it stands at that moment, so a test that wants other frames
    // changes it before building.
    std::vector<platform::ImageRef> frames = makeFrames(8);
    GuiTextureAnimation* anim = nullptr;
    platform::ScreenTexture* picture = nullptr;

    void build(bool loopAnim, float delay = 0.1f, bool withTarget = true) {
        // The arguments are captured by value because the builder is moved into the scene list and
        // may be kept beyond this call; `this` lets it fill in the fixture's pointers.
        open(t, [=, this](platform::Scene& s) {
            picture = &AddScreenTexture(s, "Splash", nullptr, platform::Rect{0, 0, 64, 32},
                                        platform::Vec3(0.5f, 0.5f, 1));
            anim = &picture->object().addComponent<GuiTextureAnimation>();
            // A null target keeps the animation running with nowhere to draw, which is what the
            // missing-target test needs.
            anim->_target = withTarget ? &picture->object() : nullptr;
            anim->_loading = frames;
            anim->delay = delay;
            anim->loopAnim = loopAnim;
        });
    }
    int current() const { return shown(picture, frames); }
};

} // namespace

TEST_F(TextureEffectsSplash, LoopingFramesStepEveryDelayAndCycleInCountTimesDelay) {
    struct Case {
        int count;
        float delay;
        // The delay times 60: 0.1 s is 6 game frames and 0.5 s is 30. The last case steps on every
        // game frame, the shortest delay that can still be seen frame by frame.
        int framesPerStep; // at 60 frames a second
    };
    const Case cases[] = {{8, 0.1f, 6}, {3, 0.5f, 30}, {1, 0.05f, 3}, {2, 1.0f / 60.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " frames of " << c.delay << " s");
        // Each case gets its own engine and leaves the fixture's `t` idle, so no routine of the
        // case before can still be stepping. `picture` and `anim` point into this engine and are
        // dangling after the iteration until the next builder sets them.
        TestEngine fresh;
        frames = makeFrames(c.count);
        open(fresh, [&](platform::Scene& s) {
            picture = &AddScreenTexture(s, "Splash", nullptr, platform::Rect{0, 0, 64, 32},
                                        platform::Vec3(0.5f, 0.5f, 1));
            anim = &picture->object().addComponent<GuiTextureAnimation>();
            anim->_target = &picture->object();
            anim->_loading = frames;
            anim->delay = c.delay;
            anim->loopAnim = true;
        });
        // Frame n of the game shows picture (n / framesPerStep) mod count: the last one stays a full delay,
        // and the first is back exactly one cycle later, cycle after cycle.
        const int cycle = c.count * c.framesPerStep;
        // Two whole cycles and two frames more, so that the second restart is covered as well.
        // With 3 pictures of 30 frames the cycle is 90 and n runs to 181, where 181 / 30 = 6 and 6
        // mod 3 = 0, the first picture again.
        for (int n = 0; n < 2 * cycle + 2; ++n) {
            fresh.frames(1);
            ASSERT_EQ(current(), (n / c.framesPerStep) % c.count) << "game frame " << n;
        }
        EXPECT_EQ(picture->pixelInset, (platform::Rect{0, 0, 64, 32})) << "a looping animation is not moved";
    }
}

TEST_F(TextureEffectsSplash, EightFramesCycleInExactlyPointEightSeconds) {
    build(true);
    // This is frame 0 of the count. The 42 frames of 0.7 s lead to frame 42, and 42 / 6 = 7; five
    // more reach frame 47, still 7, and frame 48 wraps to 0.
    t.frames(1);
    EXPECT_EQ(current(), 0);
    t.seconds(0.7);
    EXPECT_EQ(current(), 7) << "the last frame from 0.7 s";
    t.frames(5);
    EXPECT_EQ(current(), 7) << "still at 0.7 s + 5 frames";
    t.frames(1);
    EXPECT_EQ(current(), 0) << "back to the first at 0.8 s";
}

TEST_F(TextureEffectsSplash, ASplashWaitsForSplashNowThenCentresAndPlaysOnce) {
    build(false);
    t.frames(3);
    EXPECT_EQ(current(), -1) << "nothing shows before SplashNow";
    EXPECT_EQ(t.engine.scheduler().routineCount(), 0u);

    anim->SplashNow();
    // Half the size to the left and up: -64 / 2 = -32 and -32 / 2 = -16, with width and height
    // kept.
    EXPECT_EQ(picture->pixelInset, (platform::Rect{-32, -16, 64, 32})) << "centred on its position";
    EXPECT_EQ(current(), 0) << "the first frame at once";
    // Eight pictures of six frames make 48, so the last pass has n = 47 and 47 / 6 = 7.
    for (int n = 0; n < 48; ++n) {
        t.frames(1);
        ASSERT_EQ(current(), n / 6) << "frame " << n << " after SplashNow";
    }
    // The picture can't tell whether the splash has ended, since the last one stays up. The
    // routine count can: it drops one frame later, when the eighth delay is over.
    EXPECT_EQ(t.engine.scheduler().routineCount(), 1u) << "the last frame's wait is still running";
    t.frames(1);
    EXPECT_EQ(t.engine.scheduler().routineCount(), 0u) << "done after eight delays";
    t.seconds(1);
    EXPECT_EQ(current(), 7) << "a splash ends on its last frame";

    // The inset has to come from the size and not from the inset it had, or a second call would
    // shift the picture to -64, -32.
    anim->SplashNow();
    EXPECT_EQ(picture->pixelInset, (platform::Rect{-32, -16, 64, 32})) << "centring again changes nothing";
}

TEST_F(TextureEffectsSplash, AnEmptyListShowsNothingAndEnds) {
    // Must come before build(), which passes the list on. An empty list has no delay to wait for,
    // so a looping run that started itself again would have nothing to pause it; the routine count
    // of 0 shows that it ends instead.
    frames.clear();
    build(true);
    // This image isn't in `frames`, so shown() gives -2 for it. A cleared texture would give -1,
    // which tells a picture left alone from one that was removed.
    picture->texture = platform::makeImage("still", 4, 4);
    t.frames(2);
    EXPECT_EQ(current(), -2) << "the picture it had stays";
    EXPECT_EQ(t.engine.scheduler().routineCount(), 0u) << "no run restarts itself";
}

TEST_F(TextureEffectsSplash, AMissingTargetOrPictureSkipsTheStepsButKeepsTheTiming) {
    build(true, 0.1f, false);
    // Ten frames are more than one delay, so the routine has already passed a step without a
    // target and is still alive.
    t.frames(10);
    EXPECT_EQ(current(), -1);
    EXPECT_EQ(t.engine.scheduler().routineCount(), 1u);

    platform::Object& bare = t.scene().createObject("bare");
    anim->_target = &bare; // an object without a screen texture
    t.seconds(1);
    EXPECT_EQ(current(), -1);
    anim->_target = &picture->object();
    // 0.1 s is one full delay, so at least one step falls inside it wherever the cycle stands.
    // Which picture that step shows depends on the time already run, hence the loose check.
    t.seconds(0.1);
    EXPECT_GE(current(), 0) << "picks up again once the target has a picture";
}

namespace {

struct TextureEffectsUIAnimation : ::testing::Test {
    TestEngine t;
    std::vector<platform::ImageRef> frames = makeFrames(4);
    UIAnimation* anim = nullptr;
    platform::ScreenTexture* own = nullptr;
    platform::ScreenTexture* other = nullptr;

    // Frames of 0.1 s on the own object's picture; a second picture stands by.
    void build(bool fromStart, bool loop, bool targetOther = false) {
        open(t, [=, this](platform::Scene& s) {
            own = &AddScreenTexture(s, "Own", nullptr, platform::Rect{0, 0, 10, 10},
                                    platform::Vec3(0.2f, 0.2f, 1));
            other = &AddScreenTexture(s, "Other", nullptr, platform::Rect{0, 0, 10, 10},
                                      platform::Vec3(0.8f, 0.2f, 1));
            anim = &own->object().addComponent<UIAnimation>();
            // Otherwise the target stays unset, and the component falls back to the object it sits
            // on.
            if (targetOther) anim->_target = &other->object();
            anim->_loading = frames;
            anim->fromStart = fromStart;
            anim->loop = loop;
        });
    }
};

} // namespace

TEST_F(TextureEffectsUIAnimation, FromStartPlaysOnTheOwnObjectOnceWithoutLoop) {
    build(true, false);
    t.frames(1);
    EXPECT_EQ(anim->_target, &own->object()) << "the own object when none was set";
    EXPECT_EQ(shown(own, frames), 0);
    // Frame 0 was checked above, so the count goes on from 1. Four pictures of six frames end at n
    // = 23, where 23 / 6 = 3.
    for (int n = 1; n < 24; ++n) {
        t.frames(1);
        ASSERT_EQ(shown(own, frames), n / 6) << "game frame " << n;
    }
    t.seconds(1);
    EXPECT_EQ(shown(own, frames), 3) << "stays on the last";
    EXPECT_EQ(t.engine.scheduler().routineCount(), 0u);
}

TEST_F(TextureEffectsUIAnimation, LoopStartsAgainAfterTheLastFrame) {
    build(true, true);
    // The 24th frame has index 23 and still shows picture 3; the next has index 24, which is 0.4 s
    // and the start of the second run. Another 24 frames lead to index 48, the start of the third.
    t.frames(24);
    EXPECT_EQ(shown(own, frames), 3);
    t.frames(1);
    EXPECT_EQ(shown(own, frames), 0) << "0.4 s: the second run";
    t.seconds(0.4);
    EXPECT_EQ(shown(own, frames), 0) << "0.8 s: the third";
}

TEST_F(TextureEffectsUIAnimation, WithoutFromStartItWaitsForAnimateTexture) {
    build(false, false, true);
    // Half a second is long enough for all four pictures to have played, had the animation started
    // by itself.
    t.frames(30);
    EXPECT_EQ(shown(other, frames), -1);
    anim->AnimateTexture();
    EXPECT_EQ(shown(other, frames), 0);
    EXPECT_EQ(shown(own, frames), -1) << "frames go to the target, not the own object";
    // Asked between frames, the wait counts from the next frame's start: 0.1 s is six frames after it.
    t.frames(6);
    EXPECT_EQ(shown(other, frames), 0);
    t.frames(1);
    EXPECT_EQ(shown(other, frames), 1);
}

TEST_F(TextureEffectsUIAnimation, ChangeTextureShowsOneFrameAndIgnoresNumbersOutOfRange) {
    build(false, false);
    t.frames(1);
    struct Case {
        int number;
        int expected; // what shows afterwards
    };
    // The order matters, because a number out of range leaves the picture of the row before. 4, -1
    // and 1000 expect 3 only because {3, 3} precedes them, and the closing 1 shows that valid
    // numbers still work afterwards.
    const Case cases[] = {{2, 2}, {0, 0}, {3, 3}, {4, 3}, {-1, 3}, {1000, 3}, {1, 1}};
    for (const Case& c : cases) {
        anim->ChangeTexture(c.number);
        EXPECT_EQ(shown(own, frames), c.expected) << "ChangeTexture(" << c.number << ")";
    }
}

TEST_F(TextureEffectsUIAnimation, SpriteModeHandsFramesToTheSpriteReceiver) {
    build(false, false);
    std::vector<platform::ImageRef> received;
    anim->sprites = true;
    // `received` is captured by reference and must live for as long as the receiver can be called;
    // the test swaps the receiver for null before its second run.
    anim->_spriteTarget = [&](const platform::ImageRef& frame) { received.push_back(frame); };
    t.frames(1);
    anim->AnimateTexture();
    t.seconds(1);
    // Compares order as well as count: four pictures take 0.4 s, and the rest of the second would
    // reveal a repeat.
    EXPECT_EQ(received, frames);
    EXPECT_EQ(shown(own, frames), -1) << "the screen texture is left alone";

    anim->_spriteTarget = nullptr;
    anim->AnimateTexture(); // with nowhere to go, frames show nowhere
    t.seconds(1);
    EXPECT_EQ(received.size(), frames.size());
    EXPECT_EQ(shown(own, frames), -1);
}

namespace {

const platform::Color kGreen{0, 1, 0, 1};
const platform::Color kRed{1, 0, 0, 1};
const platform::Color kYellow{1, 1, 0, 1};
const platform::Color kWhite{1, 1, 1, 1};

struct FPSDisplayTest : ::testing::Test {
    TestEngine t;
    FPSDisplay* fps = nullptr;

    // setUp runs inside the builder, ahead of the first frame. That is early enough for fields the
    // first reading or drawing already uses.
    void build(std::function<void(FPSDisplay&)> setUp = {}) {
        open(t, [=, this](platform::Scene& s) {
            fps = &s.createObject("FPS").addComponent<FPSDisplay>();
            if (setUp) setUp(*fps);
        });
    }
    // The pointer in GUI pixels for the next frame.
    void pointer(platform::Vec2 gui, bool down, bool held, bool up) {
        platform::Input& in = t.engine.input();
        in.beginFrame();
        // GUI coordinates count down from the top of the screen and the mouse position counts up
        // from the bottom, so y is flipped: on a screen 600 high, GUI y 20 becomes 580.
        in.mousePosition = platform::Vec2(gui.x, static_cast<float>(in.screenHeight) - gui.y);
        in.mouseDown[0] = down;
        in.mouseHeld[0] = held;
        in.mouseUp[0] = up;
    }
    // Gives the first command of that kind, or null. The result points into the engine's command
    // list, so look it up again after running more frames.
    const platform::GuiCommand* command(platform::GuiCommand::Kind kind) {
        for (const auto& c : t.engine.gui().commands())
            if (c.kind == kind) return &c;
        return nullptr;
    }
};

} // namespace

TEST_F(FPSDisplayTest, TheFirstReadingComesAtOnceAndShowsZeroInYellow) {
    build();
    EXPECT_EQ(fps->sFPS, "");
    t.frames(1);
    EXPECT_EQ(fps->sFPS, "0.0");
    EXPECT_EQ(fps->color, kYellow);
    // On this first frame the reading comes before the count, so the frame is left over for the
    // next interval. Later readings come after the count and leave 0.
    EXPECT_EQ(fps->frames, 1) << "counting starts after the reading";
}

TEST_F(FPSDisplayTest, ASteadySixtyFramesReadsSixtyInGreenAfterTheFirstInterval) {
    build();
    // The first of these frames takes the opening reading, so the 30th is only 29 frames later,
    // and the 31st is the one 0.5 s after it.
    t.frames(30);
    EXPECT_EQ(fps->sFPS, "0.0") << "just before 0.5 s";
    t.frames(1);
    EXPECT_EQ(fps->sFPS, "60.0");
    EXPECT_EQ(fps->color, kGreen);
    EXPECT_EQ(fps->frames, 0);
    EXPECT_EQ(fps->accum, 0.0f);
    t.seconds(2);
    EXPECT_EQ(fps->sFPS, "60.0");
}

TEST_F(FPSDisplayTest, ReadingsAndColoursAcrossRatesAndTimeScales) {
    // The expected reading is the time scale divided by the frame length: 1.875 / 0.0625 = 30.0
    // and 0.625 / 0.0625 = 10.0. Exactly 30 is already green and exactly 10 is still yellow, with
    // red in between, as 10.5 and 16.0 show.
    struct Case {
        float dt;
        float timeScale;
        const char* reading;
        platform::Color color;
    };
    // 1/16 s frames and binary fractions of scale make the thresholds exact.
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, "60.0", kGreen}, {0.0625f, 1.875f, "30.0", kGreen},
        {0.0625f, 1.0f, "16.0", kRed},        {0.0625f, 0.65625f, "10.5", kRed},
        {0.0625f, 0.625f, "10.0", kYellow},   {0.125f, 1.0f, "8.0", kYellow},
        {0.0625f, 0.0f, "0.0", kYellow},      {0.0625f, 4.0f, "64.0", kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frames of " << c.dt << " s at time scale " << c.timeScale);
        TestEngine fresh;
        open(fresh, [&](platform::Scene& s) { fps = &s.createObject("FPS").addComponent<FPSDisplay>(); });
        fresh.engine.time().timeScale = c.timeScale;
        // One frame for the opening reading and then one second's worth, which is two intervals of
        // 0.5 s. Frames of 0.0625 s give 16 + 1 = 17, and frames of 0.125 s give 8 + 1 = 9.
        fresh.frames(static_cast<int>(std::lround(1.0 / c.dt)) + 1, c.dt);
        EXPECT_EQ(fps->sFPS, c.reading);
        EXPECT_EQ(fps->color, c.color);
    }
}

TEST_F(FPSDisplayTest, PausingTheGameDropsTheReadingToZeroInYellow) {
    build();
    t.seconds(1);
    t.frames(1);
    ASSERT_EQ(fps->sFPS, "60.0");
    t.engine.time().timeScale = 0.0f;
    // The interval has to run on while the time scale is 0. If it stopped with the game, the
    // readout would stay frozen at 60.0.
    t.seconds(0.5);
    t.frames(1);
    EXPECT_EQ(fps->sFPS, "0.0");
    EXPECT_EQ(fps->color, kYellow);
}

TEST_F(FPSDisplayTest, FramesOfNoDurationCountButAddNothing) {
    build();
    // A frame of 1/16 s adds 16 to the sum and an empty one adds 0, where dividing by its length
    // would give no finite number. Eight of each make 8 × 16 / 16 = 8.0.
    for (int i = 0; i < 8; ++i) {
        t.engine.runFrame(0.0625f);
        t.engine.runFrame(0.0f);
    }
    t.engine.runFrame(0.0625f);
    // Sixteen frames since the first reading, eight of them lasting 1/16 s.
    EXPECT_EQ(fps->sFPS, "8.0");
}

TEST_F(FPSDisplayTest, AFrequencyOfZeroOrLessReadsOncePerFrame) {
    for (float frequency : {0.0f, -1.0f}) {
        SCOPED_TRACE(frequency);
        TestEngine fresh;
        open(fresh, [&](platform::Scene& s) {
            fps = &s.createObject("FPS").addComponent<FPSDisplay>();
            fps->frequency = frequency;
        });
        fresh.frames(1);
        EXPECT_EQ(fps->sFPS, "0.0");
        fresh.frames(1);
        EXPECT_EQ(fps->sFPS, "60.0") << "the frame after";
        // One frame of 1/16 s reads 16.0 by itself, so nothing of the earlier 60.0 is averaged in:
        // the sums start anew with each reading.
        fresh.engine.runFrame(0.0625f);
        EXPECT_EQ(fps->sFPS, "16.0");
    }
}

TEST_F(FPSDisplayTest, DecimalsAreClampedToZeroThroughTen) {
    struct Case {
        int nbDecimal;
        const char* first;
    };
    // The outer rows check the clamp, 12 giving ten decimals and -1 giving none. The rows for 10
    // and 0 are the limits themselves and pass unchanged.
    const Case cases[] = {{12, "0.0000000000"}, {10, "0.0000000000"}, {3, "0.000"}, {0, "0"}, {-1, "0"}};
    for (const Case& c : cases) {
        TestEngine fresh;
        open(fresh, [&](platform::Scene& s) {
            fps = &s.createObject("FPS").addComponent<FPSDisplay>();
            fps->nbDecimal = c.nbDecimal;
        });
        fresh.frames(1);
        EXPECT_EQ(fps->sFPS, c.first) << "nbDecimal " << c.nbDecimal;
    }
}

TEST_F(FPSDisplayTest, DrawsItsReadoutInAWindowTintedByTheReading) {
    build();
    t.frames(1);
    const platform::GuiCommand* window = command(platform::GuiCommand::Kind::Window);
    const platform::GuiCommand* label = command(platform::GuiCommand::Kind::Label);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(window->windowId, 0);
    EXPECT_EQ(window->text, "");
    EXPECT_EQ(window->rect, (platform::Rect{10, 10, 75, 50}));
    EXPECT_EQ(label->rect, (platform::Rect{10, 10, 75, 50})) << "fills the window";
    EXPECT_EQ(label->text, "0.0 FPS");
    EXPECT_EQ(label->tint, kYellow);
    EXPECT_EQ(label->style.alignment, platform::TextAnchor::MiddleCenter);
    EXPECT_EQ(label->style.textColor, kWhite);

    // Half a second later the reading is 60.0, which would tint the label green; white shows that
    // the tint is skipped while the number goes on updating.
    fps->updateColor = false;
    t.seconds(0.5);
    EXPECT_EQ(command(platform::GuiCommand::Kind::Label)->text, "60.0 FPS");
    EXPECT_EQ(command(platform::GuiCommand::Kind::Label)->tint, kWhite) << "the colour is not applied";
}

TEST_F(FPSDisplayTest, AStyleGivenBeforehandIsKept) {
    // The centred white style seen in the test above is only a default and must not replace one
    // that was set before the first drawing.
    build([](FPSDisplay& d) {
        platform::GuiStyle big;
        big.fontSize = 30;
        d.style = big;
    });
    t.frames(1);
    EXPECT_EQ(command(platform::GuiCommand::Kind::Label)->style.fontSize, 30);
}

TEST_F(FPSDisplayTest, DraggingTheWindowMovesStartRect) {
    build();
    t.frames(1);
    // The press needs a frame of its own so that the window is grabbed where it stands. The
    // pointer then moves by (30, 40), which takes the corner from (10, 10) to (40, 50) and leaves
    // the size alone.
    pointer({20, 20}, true, true, false);
    t.frames(1);
    pointer({50, 60}, false, true, false);
    t.frames(1);
    EXPECT_EQ(fps->startRect, (platform::Rect{40, 50, 75, 50}));
    pointer({50, 60}, false, false, true);
    t.frames(1);
    pointer({300, 300}, false, false, false);
    t.frames(1);
    EXPECT_EQ(fps->startRect, (platform::Rect{40, 50, 75, 50})) << "released";
    EXPECT_EQ(command(platform::GuiCommand::Kind::Window)->rect, (platform::Rect{40, 50, 75, 50}));
}

TEST_F(FPSDisplayTest, WithoutAllowDragTheWindowStays) {
    build([](FPSDisplay& d) { d.allowDrag = false; });
    t.frames(1);
    // The same press and move as in the dragging test, so allowDrag is the only difference.
    pointer({20, 20}, true, true, false);
    t.frames(1);
    pointer({50, 60}, false, true, false);
    t.frames(1);
    EXPECT_EQ(fps->startRect, (platform::Rect{10, 10, 75, 50}));
}
