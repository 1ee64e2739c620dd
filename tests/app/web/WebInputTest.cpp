/*
 * Feeds made-up browser events to a WebInput and checks what arrives in the platform Input:
 * touches with their ids and phases, the mouse that follows the first finger, keys, and gravity.
 * Each frame runs beginFrame, then the events, then endFrame with the pixel ratio. Events carry
 * CSS pixels from the top-left, while the results are screen pixels from the bottom-left. The two
 * conversions without frame state, for key names and motion, are called directly as static
 * functions.
 */
#include "app/web/WebInput.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using platform::TouchPhase;

// A page of 400x200 CSS pixels drawn at twice the density.
struct Page {
    platform::Input input;
    WebInput web;
    Page() {
        // 800x400 is the 400x200 page at the ratio of 2 that frame() hands to endFrame; the two
        // have to change together or the expected positions no longer hold.
        input.screenWidth = 800;
        input.screenHeight = 400;
    }
    // One frame with the events `feed` applies.
    template <typename Feed> void frame(Feed feed) {
        // Events belong between these two calls. The ratio comes only with endFrame, so the events
        // themselves are given unscaled.
        web.beginFrame(input);
        feed(web);
        web.endFrame(input, 2.0);
    }
    void frame() {
        frame([](WebInput&) {});
    }
    // Looks a finger up by its game id, so the tests don't depend on the order of the touches. The
    // pointer goes into input.touches and is good only until the next frame changes that list;
    // null means no such finger.
    const platform::Touch* finger(int id) const {
        for (const platform::Touch& t : input.touches)
            if (t.fingerId == id) return &t;
        return nullptr;
    }
};

TEST(WebInput, FingersGetSmallIdsAndGoThroughTheirPhases) {
    Page p;
    // Browsers number fingers as they please; the game sees 0 and 1.
    p.frame([](WebInput& w) {
        w.fingerDown(17, 100, 50);
        w.fingerDown(4, 300, 150);
    });
    ASSERT_EQ(p.input.touchCount(), 2);
    EXPECT_EQ(p.finger(0)->phase, TouchPhase::Began);
    EXPECT_EQ(p.finger(1)->phase, TouchPhase::Began);
    // CSS (100, 50) from the top-left is pixel (200.5, 299.5) from the bottom-left at 2x.
    EXPECT_FLOAT_EQ(p.finger(0)->position.x, 200.5f);
    // The scaling comes first, then half a pixel for the pixel's centre, then the flip: 50 * 2 +
    // 0.5 = 100.5 from the top, and 400 - 100.5 = 299.5 from the bottom.
    EXPECT_FLOAT_EQ(p.finger(0)->position.y, 299.5f);
    // The finger that went down first is the primary one, and mouse button 0 follows it.
    EXPECT_EQ(p.input.primaryFinger, 0);
    EXPECT_TRUE(p.input.mouseDown[0]);

    p.frame([](WebInput& w) { w.fingerMoved(4, 310, 150); });
    EXPECT_EQ(p.finger(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(p.finger(1)->phase, TouchPhase::Moved);
    // Ten CSS pixels at a ratio of 2 are twenty screen pixels.
    EXPECT_FLOAT_EQ(p.finger(1)->deltaPosition.x, 20.0f);
    EXPECT_FALSE(p.input.mouseDown[0]);
    EXPECT_TRUE(p.input.mouseHeld[0]);

    p.frame([](WebInput& w) {
        // The last argument tells a cancelled touch from a lifted one and decides between Ended
        // and Canceled.
        w.fingerUp(17, 100, 50, false);
        w.fingerUp(4, 310, 150, true);
    });
    EXPECT_EQ(p.finger(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(p.finger(1)->phase, TouchPhase::Canceled);
    EXPECT_TRUE(p.input.mouseUp[0]);
    // The primary finger is gone in the very frame its touch ends, although that touch is still
    // listed.
    EXPECT_EQ(p.input.primaryFinger, -1);

    // A finished touch is listed for one frame only, so an empty frame has to clear it.
    p.frame();
    EXPECT_EQ(p.input.touchCount(), 0);
}

TEST(WebInput, ATapWithinOneFrameIsReportedAsBeganThenEnded) {
    Page p;
    p.frame([](WebInput& w) {
        w.fingerDown(0, 10, 10);
        w.fingerUp(0, 10, 10, false);
    });
    ASSERT_EQ(p.input.touchCount(), 1);
    EXPECT_EQ(p.input.touches[0].phase, TouchPhase::Began);
    // No event is fed here: the Ended comes from the release in the frame before, held back so
    // that a game looking once per frame sees both phases.
    p.frame();
    ASSERT_EQ(p.input.touchCount(), 1);
    EXPECT_EQ(p.input.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(p.input.mouseUp[0]);
}

TEST(WebInput, TheMouseIsFingerZeroAndAFingerBesideItTakesTheNextId) {
    Page p;
    p.frame([](WebInput& w) { w.mouseDown(50, 50); });
    ASSERT_NE(p.finger(0), nullptr);
    p.frame([](WebInput& w) {
        w.mouseMoved(60, 50);
        // The browser's own id 0 is used on purpose: it must not be mixed up with the mouse, which
        // already holds game id 0, so this finger gets 1.
        w.fingerDown(0, 200, 100);
    });
    EXPECT_EQ(p.finger(0)->phase, TouchPhase::Moved);
    ASSERT_NE(p.finger(1), nullptr);
    EXPECT_EQ(p.finger(1)->phase, TouchPhase::Began);
    p.frame([](WebInput& w) { w.mouseUp(60, 50); });
    EXPECT_EQ(p.finger(0)->phase, TouchPhase::Ended);
    // A lifted id is free again.
    p.frame([](WebInput& w) { w.fingerDown(9, 1, 1); });
    // Finger 1 is still down, so the new one gets the lowest free id, not the next higher one.
    EXPECT_EQ(p.finger(0)->phase, TouchPhase::Began);
}

TEST(WebInput, PositionsStayOnScreenWhateverTheBrowserReports) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y, ratio;
        float px, py;
    };
    // Results are kept within 0 to 800 and 0 to 400, both ends included. At -50 and ratio 2 the x
    // would be -99.5 and becomes 0, while the flipped y would be 499.5 and becomes 400. A NaN
    // gives 0 on both axes after the flip, the bottom-left corner.
    const Case cases[] = {
        {-50, -50, 2.0, 0.0f, 400.0f}, // above and left of the page
        {1e9, 1e9, 2.0, 800.0f, 0.0f}, // far beyond it
        {nan, nan, 2.0, 0.0f, 0.0f},   // no number at all
        {10, 10, 0.0, 10.5f, 389.5f},  // a ratio of 0 counts as 1
        {10, 10, nan, 10.5f, 389.5f},  // and so does none
    };
    // Each case gets its own Input and WebInput, so no finger from the case before is still down.
    for (const Case& c : cases) {
        platform::Input input;
        input.screenWidth = 800;
        input.screenHeight = 400;
        WebInput web;
        web.beginFrame(input);
        web.fingerDown(0, c.x, c.y);
        web.endFrame(input, c.ratio);
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_FLOAT_EQ(input.touches[0].position.x, c.px) << c.x << "," << c.y << " at " << c.ratio;
        EXPECT_FLOAT_EQ(input.touches[0].position.y, c.py) << c.x << "," << c.y << " at " << c.ratio;
    }
}

TEST(WebInput, LosingFocusCancelsTheFingersAndKeys) {
    Page p;
    p.frame([&](WebInput& w) {
        w.fingerDown(3, 10, 10);
        w.key("Up", true, p.input);
    });
    EXPECT_TRUE(p.input.key("Up"));
    p.frame([&](WebInput& w) { w.cancelAll(p.input); });
    ASSERT_EQ(p.input.touchCount(), 1);
    EXPECT_EQ(p.input.touches[0].phase, TouchPhase::Canceled);
    EXPECT_FALSE(p.input.mouseUp[0]) << "a cancelled finger is no release";
    EXPECT_FALSE(p.input.key("Up"));
}

TEST(WebInput, AKeyPressedAndReleasedInOneFrameIsHeldForThatFrame) {
    Page p;
    p.frame([&](WebInput& w) {
        w.key("Escape", true, p.input);
        // The release must not undo the press before the game has seen it: the key stays held for
        // this frame and is let go in the next.
        w.key("Escape", false, p.input);
    });
    EXPECT_TRUE(p.input.keyDown("Escape"));
    EXPECT_TRUE(p.input.key("Escape"));
    p.frame();
    EXPECT_FALSE(p.input.key("Escape"));
    // Auto-repeat while held is one press.
    p.frame([&](WebInput& w) { w.key("Up", true, p.input); });
    // No release lies between the two presses, which is how a repeating key looks from the
    // browser.
    p.frame([&](WebInput& w) { w.key("Up", true, p.input); });
    EXPECT_FALSE(p.input.keyDown("Up"));
    EXPECT_TRUE(p.input.key("Up"));
}

// Single letters come out in upper case, and a key the game has no name for gives an empty string.
TEST(WebInput, BrowserKeyNamesBecomeTheGamesNames) {
    const std::pair<const char*, const char*> cases[] = {{"ArrowUp", "Up"},
                                                         {"ArrowLeft", "Left"},
                                                         {"Escape", "Escape"},
                                                         {" ", "Space"},
                                                         {"Enter", "Return"},
                                                         {"q", "Q"},
                                                         {"Q", "Q"},
                                                         {"7", "7"},
                                                         {"Shift", ""},
                                                         {"", ""},
                                                         {"é", ""}};
    for (const auto& [browser, game] : cases)
        EXPECT_EQ(WebInput::keyName(browser), game) << '"' << browser << '"';
}

TEST(WebInput, MotionBecomesGravityInGAlongTheScreensAxes) {
    struct Case {
        double x, y, z;
        int angle;
        float ex, ey, ez;
        const char* what;
    };
    const double g = 9.80665;
    // Readings are in metres per second squared and point against gravity, so they are divided by
    // g and negated: z = g gives -1. The result is then turned with the screen: (0, -1) at 90
    // degrees becomes (1, 0). The last row shows the limit of 8 g.
    const Case cases[] = {
        {0, 0, g, 0, 0, 0, -1, "flat, face up"},
        {0, g, 0, 0, 0, -1, 0, "upright in portrait"},
        {0, g, 0, 90, 1, 0, 0, "the same reading with the screen turned 90 degrees"},
        {0, g, 0, -90, -1, 0, 0, "and turned the other way"},
        {g, 0, 0, 180, 1, 0, 0, "upside down"},
        {1e30, 0, 0, 0, -8, 0, 0, "a wild reading is bounded"},
    };
    for (const Case& c : cases) {
        platform::Vec3 a = WebInput::accelerationFromMotion(c.x, c.y, c.z, c.angle);
        EXPECT_NEAR(a.x, c.ex, 1e-5) << c.what;
        EXPECT_NEAR(a.y, c.ey, 1e-5) << c.what;
        EXPECT_NEAR(a.z, c.ez, 1e-5) << c.what;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad component is enough to drop the whole reading, even though the other two are
    // numbers.
    platform::Vec3 none = WebInput::accelerationFromMotion(nan, 0, 0, 0);
    EXPECT_EQ(none, platform::Vec3(0, 0, -1)) << "no reading is lying flat";
}

} // namespace
