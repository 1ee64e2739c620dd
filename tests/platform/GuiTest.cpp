/*
 * Runs the Gui the way a frame does: beginPass takes the input, then each call records a command
 * with the tint, matrix and window in force at that moment. Commands, tint and matrix start afresh
 * with every pass, while an ongoing drag is remembered by the Gui from one pass to the next. The
 * window's position belongs to the caller, who passes a rectangle in and must store the one that
 * comes back. Input counts the mouse's y from the bottom of the screen and the Gui from the top,
 * so the drag tests flip it.
 */
#include "platform/Gui.h"

#include "platform/Input.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::Gui;
using platform::GuiCommand;
using platform::Rect;
using platform::Vec2;

// Turning by sine and cosine in floats does not give exact whole numbers, hence the tolerance. A
// failure is reported at these lines, so looping callers add a trace that names the case.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

} // namespace

TEST(GuiPass, BeginPassClearsCommandsAndResetsTintAndMatrix) {
    Gui gui;
    platform::Input input;
    gui.beginPass(input);
    // Changes tint, matrix and command list, so that the second beginPass has something to undo in
    // each of them.
    gui.color = platform::Color(1, 0, 0, 1);
    gui.rotateAroundPivot(30, Vec2(5, 5));
    gui.drawTexture(Rect{0, 0, 1, 1}, nullptr);
    ASSERT_EQ(gui.commands().size(), 1u);

    gui.beginPass(input);
    EXPECT_TRUE(gui.commands().empty());
    EXPECT_EQ(gui.color, platform::Color(1, 1, 1, 1));
    EXPECT_EQ(gui.matrix, glm::mat3(1.0f));
}

TEST(GuiPass, CommandsCarryTheTintMatrixAndContentsInForceWhenAsked) {
    Gui gui;
    platform::Input input;
    gui.beginPass(input);
    auto picture = platform::makeImage("knob", 8, 8);
    gui.color = platform::Color(0, 1, 0, 0.5f);
    gui.drawTexture(Rect{1, 2, 3, 4}, picture);
    // A rotation stays in force for all later calls, so the caller has to keep the old matrix to
    // get back to it.
    const glm::mat3 saved = gui.matrix;
    gui.rotateAroundPivot(90, Vec2(10, 10));
    platform::GuiStyle style;
    style.alignment = platform::TextAnchor::MiddleCenter;
    gui.label(Rect{5, 6, 7, 8}, "lap 2", style);
    gui.matrix = saved; // the caller restores what it changed
    gui.color = platform::Color(1, 1, 1, 1);
    gui.drawTexture(Rect{0, 0, 1, 1}, picture);

    const auto& c = gui.commands();
    // The checks below index the list, so a wrong count must end the test here.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, GuiCommand::Kind::Texture);
    EXPECT_EQ(c[0].rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(c[0].image, picture);
    EXPECT_EQ(c[0].tint, platform::Color(0, 1, 0, 0.5f));
    EXPECT_EQ(c[0].matrix, glm::mat3(1.0f));
    // -1 marks a command recorded outside any window.
    EXPECT_EQ(c[0].windowId, -1);

    EXPECT_EQ(c[1].kind, GuiCommand::Kind::Label);
    EXPECT_EQ(c[1].text, "lap 2");
    EXPECT_EQ(c[1].style.alignment, platform::TextAnchor::MiddleCenter);
    EXPECT_NE(c[1].matrix, glm::mat3(1.0f));

    EXPECT_EQ(c[2].matrix, glm::mat3(1.0f)) << "restored by the caller";
    EXPECT_EQ(c[2].tint, platform::Color(1, 1, 1, 1));
}

TEST(GuiMatrix, RotateAroundPivotKeepsThePivotAndTurnsClockwiseOnScreen) {
    struct Case {
        float degrees;
        Vec2 pivot;
        Vec2 point;
        Vec2 expected;
    };
    // y grows downwards, so clockwise takes a point right of the pivot to below it.
    const Case cases[] = {
        {90, {100, 100}, {200, 100}, {100, 200}},
        {-90, {100, 100}, {200, 100}, {100, 0}},
        {180, {100, 100}, {150, 120}, {50, 80}},
        {360, {100, 100}, {150, 120}, {150, 120}},
        {90, {0, 0}, {10, 0}, {0, 10}},
        {90, {40, 20}, {40, 0}, {60, 20}},
        {45, {0, 0}, {10, 0}, {7.0710678f, 7.0710678f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.degrees << " degrees about (" << k.pivot.x << ", " << k.pivot.y << ")");
        Gui gui;
        gui.rotateAroundPivot(k.degrees, k.pivot);
        // The pivot must stay where it is. For 90 degrees about (100, 100), the point (200, 100)
        // is 100 to the right, which turns into 100 below and gives (100, 200).
        expectNear(platform::guiTransform(gui.matrix, k.pivot), k.pivot);
        expectNear(platform::guiTransform(gui.matrix, k.point), k.expected);
    }
}

TEST(GuiMatrix, RotationsComposeOntoTheCurrentMatrix) {
    Gui gui;
    gui.rotateAroundPivot(90, Vec2(0, 0));
    gui.rotateAroundPivot(90, Vec2(0, 0));
    // The first quarter turn takes (10, 0) to (0, 10), the second takes that to (-10, 0).
    expectNear(platform::guiTransform(gui.matrix, Vec2(10, 0)), Vec2(-10, 0));

    // A second pivot turns what the first turn already placed: (10, 0) → (0, 10) → about (0, 10) stays.
    Gui other;
    other.rotateAroundPivot(90, Vec2(0, 0));
    other.rotateAroundPivot(90, Vec2(0, 10));
    expectNear(platform::guiTransform(other.matrix, Vec2(10, 0)), Vec2(0, 10));
    // The first turn leaves (0, 0) alone; the second takes it, 10 above the pivot (0, 10), to 10
    // right of it. Applied in the opposite order the turns would give (-10, 10), so this check
    // fixes the order.
    expectNear(platform::guiTransform(other.matrix, Vec2(0, 0)), Vec2(10, 10));
}

TEST(GuiWindow, ContentsAreLocalToTheWindowAndNothingElseIs) {
    Gui gui;
    platform::Input input;
    gui.beginPass(input);
    // Starts at a value that differs from the window's id, which proves that the callback ran and
    // received 3.
    int contentsId = -1;
    Rect placed = gui.window(
        3, Rect{100, 50, 80, 40},
        [&](int id) {
            contentsId = id;
            gui.label(Rect{5, 6, 10, 10}, "in");
            gui.drawTexture(Rect{0, 0, 80, 40}, nullptr);
        },
        "Speed");
    gui.label(Rect{5, 6, 10, 10}, "out");

    EXPECT_EQ(contentsId, 3);
    EXPECT_EQ(placed, (Rect{100, 50, 80, 40})) << "no drag: it stays";
    const auto& c = gui.commands();
    ASSERT_EQ(c.size(), 4u);
    // The window's own command comes before its contents, so drawing the list in order puts the
    // contents on top.
    EXPECT_EQ(c[0].kind, GuiCommand::Kind::Window);
    EXPECT_EQ(c[0].rect, (Rect{100, 50, 80, 40}));
    EXPECT_EQ(c[0].text, "Speed");
    EXPECT_EQ(c[0].windowId, 3);
    // Recorded in screen coordinates: the label's (5, 6) is added to the window's corner at (100,
    // 50).
    EXPECT_EQ(c[1].rect, (Rect{105, 56, 10, 10}));
    EXPECT_EQ(c[1].windowId, 3);
    EXPECT_EQ(c[2].rect, (Rect{100, 50, 80, 40}));
    EXPECT_EQ(c[3].rect, (Rect{5, 6, 10, 10})) << "after the window, coordinates are the screen's again";
    EXPECT_EQ(c[3].windowId, -1);
}

namespace {

// One window drawn pass after pass with a drag area, fed the pointer in GUI pixels.
struct DragBench {
    Gui gui;
    platform::Input input;
    // Carries the window's position from one pass to the next, since each pass overwrites it with
    // the result of window().
    Rect rect{100, 50, 80, 40};
    Rect area{0, 0, 80, 20}; // the title strip
    bool drag = true;

    // The flip in pass() needs the screen's height: a pointer at y 60 is handed over as 540.
    DragBench() { input.screenHeight = 600; }
    // down and up are meant for the single pass in which the button changes, held for each pass
    // while it is pressed. The press itself therefore comes with both down and held set.
    void pass(Vec2 pointer, bool down, bool held, bool up) {
        input.mousePosition = Vec2(pointer.x, static_cast<float>(input.screenHeight) - pointer.y);
        input.mouseDown[0] = down;
        input.mouseHeld[0] = held;
        input.mouseUp[0] = up;
        gui.beginPass(input);
        rect = gui.window(
            1, rect,
            [&](int) {
                // Called from inside the window's callback, so the area is relative to the window
                // and moves along with it.
                if (drag) gui.dragWindow(area);
            },
            "");
    }
};

} // namespace

TEST(GuiWindow, DragMovesByThePointersMovementWhileHeldAndStopsOnRelease) {
    struct Step {
        Vec2 pointer;
        bool down, held, up;
        Vec2 expected; // the window's top-left after the pass
        const char* what;
    };
    // The steps build on each other. After the press at (120, 60), moving to (130, 75) adds (10,
    // 15) to the corner, and going on to (100, 80) adds (-30, 5), which ends at (80, 70). The
    // release at (400, 300) must not pull the window there. The second press at (85, 72) misses
    // the strip's first place and hits only its new one.
    const Step steps[] = {
        {{110, 55}, false, false, false, {100, 50}, "hovering does nothing"},
        {{120, 60}, true, true, false, {100, 50}, "the press grabs without moving"},
        {{130, 75}, false, true, false, {110, 65}, "moves by the pointer's movement"},
        {{130, 75}, false, true, false, {110, 65}, "a still pointer leaves it"},
        {{100, 80}, false, true, false, {80, 70}, "and back the other way"},
        {{400, 300}, false, false, true, {80, 70}, "the release ends the drag"},
        {{10, 10}, false, false, false, {80, 70}, "moving afterwards leaves it"},
        {{85, 72}, true, true, false, {80, 70}, "a new press in the strip where it now stands"},
        {{95, 82}, false, true, false, {90, 80}, "drags again"},
        {{95, 82}, false, false, true, {90, 80}, "released"},
    };
    // One bench serves all steps, because the drag under test lives in its Gui between passes.
    DragBench b;
    for (const Step& s : steps) {
        b.pass(s.pointer, s.down, s.held, s.up);
        EXPECT_EQ(b.rect, (Rect{s.expected.x, s.expected.y, 80, 40})) << s.what;
    }
}

TEST(GuiWindow, DragNeedsAPressInsideTheAreaAndEndsWhenTheFingerIsCancelled) {
    DragBench outside;
    // The strip covers y 50 to 70 on screen and the window reaches down to 90, so 85 hits the
    // window but not the strip.
    outside.pass({120, 85}, true, true, false); // inside the window, below the strip
    outside.pass({150, 95}, false, true, false);
    EXPECT_EQ(outside.rect, (Rect{100, 50, 80, 40}));

    DragBench noArea;
    noArea.drag = false;
    noArea.pass({120, 60}, true, true, false);
    noArea.pass({150, 90}, false, true, false);
    EXPECT_EQ(noArea.rect, (Rect{100, 50, 80, 40})) << "not draggable without dragWindow";

    DragBench cancelled;
    cancelled.pass({120, 60}, true, true, false);
    cancelled.pass({125, 60}, false, true, false);
    // Neither held nor up is set, as when a touch is taken away by the system. The drag has to end
    // here as well, or the next pass would carry the window on to (200, 200).
    cancelled.pass({125, 60}, false, false, false); // let go without a release
    cancelled.pass({200, 200}, false, true, false);
    // Only the movement from 120 to 125 counts. Holding again without a new press does not resume
    // the drag.
    EXPECT_EQ(cancelled.rect, (Rect{105, 50, 80, 40}));
}

TEST(GuiWindow, EachWindowRemembersItsOwnDrag) {
    Gui gui;
    platform::Input input;
    input.screenHeight = 600;
    Rect a{0, 0, 50, 50}, b{200, 0, 50, 50};
    // Both windows offer their whole surface for dragging in every pass, so only the place of the
    // press decides which one moves.
    auto pass = [&](Vec2 pointer, bool down, bool held) {
        input.mousePosition = Vec2(pointer.x, 600 - pointer.y);
        input.mouseDown[0] = down;
        input.mouseHeld[0] = held;
        gui.beginPass(input);
        a = gui.window(
            1, a,
            [&](int) {
                gui.dragWindow(Rect{0, 0, 50, 50});
            },
            "a");
        b = gui.window(
            2, b,
            [&](int) {
                gui.dragWindow(Rect{0, 0, 50, 50});
            },
            "b");
    };
    // The press lies in the second window only. The pointer then moves by (20, 30) while the first
    // window asks for dragging under the same held button, and it would move too if the two shared
    // one drag.
    pass({210, 10}, true, true);
    pass({230, 40}, false, true);
    EXPECT_EQ(a, (Rect{0, 0, 50, 50}));
    EXPECT_EQ(b, (Rect{220, 30, 50, 50}));
}
