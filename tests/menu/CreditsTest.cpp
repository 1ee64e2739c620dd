/*
 * Checks how a credits card takes the place of the settings page's content and gives it back. A
 * button press raises a flag, fades the content out, fades the card in, holds it for five seconds,
 * lowers the flag and reverses the fades. The tests compare both alphas with that timeline, then
 * interrupt it by pressing again, leaving the page or removing a card that isn't shown. Alpha 0.5
 * is the full strength of both objects.
 */
#include "state/StaticVariables.h"
#include "support/MenuScene.h"

#include <gtest/gtest.h>

namespace {

constexpr double kFrame = TestEngine::kDt;

// The menu on its settings page, with the credits' two objects to watch.
struct CreditsTest : ::testing::Test {
    MenuScene m;

    CreditsTest() {
        // By five seconds the intro page and its button are in; three more bring the settings page
        // home, so a test starts with the content fully shown.
        m.until(5.0);
        m.press("Btn_Settings");
        m.wait(3.0);
    }
    float settings() { return m.alpha("SettingsContent"); }
    float credits() { return m.alpha("CreditsCard"); }
};

} // namespace

TEST_F(CreditsTest, Timeline) {
    ASSERT_EQ(m.page("SettingsPage"), PagePlace::Home);
    const double pressed = m.now();
    m.press("Btn_About");
    struct Moment {
        double at;
        float settings, credits; // negative: somewhere between 0 and 0.5
        bool showing;
    };
    // The press comes between frames, so each fade lands a frame after its own time.
    const Moment timeline[] = {
        {2 * kFrame, -1, 0.0f, true},
        {0.25, -1, 0.0f, true},
        {0.5 + 2 * kFrame, 0.0f, -1, true},
        {1.25, 0.0f, -1, true},
        {1.25 + 2 * kFrame, 0.0f, 0.5f, true},
        {6.25, 0.0f, 0.5f, true},
        {6.25 + 3 * kFrame, 0.0f, -1, false},
        {6.75 + 2 * kFrame, -1, 0.0f, false},
        {7.25, -1, 0.0f, false},
        {7.75 + 2 * kFrame, 0.5f, 0.0f, false},
        {20.0, 0.5f, 0.0f, false},
    };
    for (const Moment& moment : timeline) {
        m.until(pressed + moment.at);
        const std::string when = "at " + std::to_string(moment.at);
        for (auto [alpha, expected, what] : {std::tuple{settings(), moment.settings, "settings"},
                                             std::tuple{credits(), moment.credits, "credits"}}) {
            if (expected >= 0) {
                EXPECT_NEAR(alpha, expected, 1e-6f) << what << " " << when;
            } else {
                EXPECT_GT(alpha, 0.0f) << what << " " << when;
                EXPECT_LT(alpha, 0.5f) << what << " " << when;
            }
        }
        EXPECT_EQ(StaticVariables::sv_aboutPressed, moment.showing) << when;
    }
}

TEST_F(CreditsTest, TheAboutButtonIsIgnoredWhileTheCreditsShowAndWorksAgainAfter) {
    m.press("Btn_About");
    m.wait(2.0);
    const std::size_t tweens = m.t.engine.tweens().count();
    m.press("Btn_About");
    // An ignored press must add no tween; a second fade would run against the one that belongs to
    // the first press.
    EXPECT_EQ(m.t.engine.tweens().count(), tweens);
    m.wait(6.0);
    ASSERT_FALSE(StaticVariables::sv_aboutPressed);
    m.press("Btn_About");
    EXPECT_TRUE(StaticVariables::sv_aboutPressed);
    m.wait(1.25 + kFrame);
    EXPECT_FLOAT_EQ(credits(), 0.5f);
}

TEST_F(CreditsTest, LeavingTheSettingsPageTakesTheCreditsAwayAndBringsTheContentBack) {
    m.press("Btn_About");
    m.wait(3.0);
    m.press("Btn_HomeMenu");
    EXPECT_FALSE(StaticVariables::sv_aboutPressed);
    m.wait(0.5 + kFrame);
    EXPECT_FLOAT_EQ(credits(), 0.0f);
    EXPECT_FLOAT_EQ(settings(), 0.5f);
    // The hide planned by the first press would have come 3.25 s after leaving. Ten seconds pass
    // that point, and the next visit's full hold shows that nothing old cuts it short.
    m.wait(10.0);
    EXPECT_FLOAT_EQ(credits(), 0.0f);

    // The next visit shows the page's content, then the credits for their full five seconds.
    m.press("Btn_Settings");
    m.wait(3.0);
    EXPECT_FLOAT_EQ(settings(), 0.5f) << "the settings page is never empty";
    const double pressed = m.now();
    m.press("Btn_About");
    m.until(pressed + 6.25 - kFrame);
    EXPECT_FLOAT_EQ(credits(), 0.5f);
    EXPECT_TRUE(StaticVariables::sv_aboutPressed);
    m.until(pressed + 7.75 + kFrame);
    EXPECT_FLOAT_EQ(settings(), 0.5f);
    EXPECT_FLOAT_EQ(credits(), 0.0f);
}

TEST_F(CreditsTest, LeavingBeforeTheCreditsBeginToFadeInKeepsThemAway) {
    m.press("Btn_About");
    // Three frames in, the content has only begun to fade and the card isn't due before 0.5 s, so
    // both steps have to be called off. The 8 s that follow outlast the whole 7.75 s sequence.
    m.t.frames(3);
    m.press("Btn_HomeMenu");
    m.wait(8.0);
    EXPECT_FLOAT_EQ(credits(), 0.0f);
    EXPECT_FLOAT_EQ(settings(), 0.5f) << "the content's fade-out was called off";
    EXPECT_FALSE(StaticVariables::sv_aboutPressed);
}

TEST_F(CreditsTest, ShowingAgainWhileTheContentIsComingBackKeepsTheContentAway) {
    m.press("Btn_About");
    // The flag is down already while the card is still fading out, so the button is accepted. The
    // content's pending return must then be dropped, or both would show at once.
    m.wait(6.25 + 2 * kFrame);
    ASSERT_FALSE(StaticVariables::sv_aboutPressed);
    m.press("Btn_About"); // the content would come back in a quarter of a second
    m.wait(2.0);
    EXPECT_FLOAT_EQ(settings(), 0.0f);
    EXPECT_FLOAT_EQ(credits(), 0.5f);
}

TEST_F(CreditsTest, RemovingHiddenCreditsChangesNothing) {
    Credits& c = *Credits::mscript_abt;
    c.RemoveCredits();
    m.wait(1.0);
    EXPECT_FLOAT_EQ(credits(), 0.0f);
    EXPECT_FLOAT_EQ(settings(), 0.5f);
    EXPECT_FALSE(StaticVariables::sv_aboutPressed);
}

TEST(Credits, MissingObjectsStopWhereTheyAreNeeded) {
    TestEngine t;
    t.engine.scenes().add("Bare",
                          [](platform::Scene& s) { s.createObject("credits").addComponent<Credits>(); });
    ASSERT_TRUE(t.engine.start("Bare"));
    Credits& c = *Credits::mscript_abt;
    c.ShowCredits();
    // The flag serves as a trace of how far each call got: showing raises it before looking for an
    // object, while removing and hiding lower it only after finding theirs.
    EXPECT_TRUE(StaticVariables::sv_aboutPressed) << "the flag is the first step";
    c.RemoveCredits();
    EXPECT_TRUE(StaticVariables::sv_aboutPressed) << "the removal stopped at the missing credits";
    c.Delay();
    // Longer than the five-second hold, so the hide has had its turn.
    t.seconds(6);
    EXPECT_TRUE(StaticVariables::sv_aboutPressed) << "the hide stopped at the missing content";
}
