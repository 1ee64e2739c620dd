/*
 * Plays scripted touches against a screen-button set and checks which button names reach the
 * dispatcher, read back from the Info entries of the engine's event log. Each test calls open
 * first: it builds the scene, creates the buttons inside the builder, starts the engine and runs a
 * frame. From then on frame feeds in the touches of a single frame, while tap chains a press frame
 * and a release frame and returns the names logged across both. The set and overlay pointers that
 * open fills in let the tests look at the gathered list, the highlight and the popup state
 * directly.
 */
#include "gui/GUIClickEvent.h"

#include "platform/Engine.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using platform::Object;
using platform::Rect;
using platform::ScreenTexture;
using platform::TouchPhase;
using platform::Vec2;
using platform::Vec3;

namespace {

// A scene with a screen-button set, its overlay and click siblings, and buttons placed by pixel rect.
struct HitTest : ::testing::Test {
    TestEngine t;
    GUIClickEvent* set = nullptr;
    ScreenTexture* overlay = nullptr;

    struct Button {
        std::string name;
        Rect rect; // pixels on the 1280 × 800 screen
        float z = 1;
        std::string tag = "Untagged";
        float alpha = 0.5f;
        Object* parent = nullptr;
    };

    // Positions are fractions of the screen while the inset is in pixels, so a rect at x 100 is
    // placed at 100 / 1280 = 0.078125 and keeps its width of 200 as it is. The scene's object owns
    // the returned texture; the reference is good until that object is destroyed.
    ScreenTexture& button(const Button& b) {
        Object& o = t.scene().createObject(b.name, b.parent);
        o.setTag(b.tag);
        // With no scale in x and y the inset alone gives the size, so the hit area is exactly the
        // rect asked for.
        o.transform().setLocalScale(Vec3(0, 0, 1));
        o.transform().setPosition(Vec3(b.rect.x / 1280.0f, b.rect.y / 800.0f, b.z));
        auto& tex = o.addComponent<ScreenTexture>();
        tex.pixelInset = Rect{0, 0, b.rect.width, b.rect.height};
        tex.color.a = b.alpha;
        return tex;
    }

    // Builds the scene with `buttons` (run inside the builder so the set gathers them).
    void open(const std::function<void()>& buttons, bool popup = false) {
        // The callback is captured by value, so the stored builder doesn't depend on the lifetime
        // of the argument.
        t.engine.scenes().add("Hits", [this, buttons, popup](platform::Scene& s) {
            Object& gui = s.createObject("GUI");
            Object& setObject = s.createObject("ButtonSet", &gui);
            set = &setObject.addComponent<GUIClickEvent>();
            set->popupEffect = popup;
            Object& selection = s.createObject("SelectionEffect", &gui);
            selection.transform().setLocalScale(Vec3(0, 0, 1));
            overlay = &selection.addComponent<ScreenTexture>();
            s.createObject("AudioEffect", &gui).addComponent<platform::AudioSource>();
            buttons();
        });
        // Fatal assertions return from the function they stand in, which is why open has to return
        // void.
        ASSERT_TRUE(t.engine.start("Hits"));
        t.frames(1);
    }

    // Runs one engine frame with exactly these touches. They replace the previous list, so a call
    // must name all the fingers that matter in that frame, and they are set after beginFrame so
    // that runFrame works on them.
    void frame(std::vector<platform::Touch> touches) {
        t.engine.input().beginFrame();
        t.engine.input().touches = std::move(touches);
        t.engine.runFrame(TestEngine::kDt);
    }
    static platform::Touch at(TouchPhase phase, float x, float y, int finger = 0) {
        platform::Touch touch;
        touch.fingerId = finger;
        touch.phase = phase;
        touch.position = Vec2(x, y);
        return touch;
    }
    // A press at one point and a release at another; returns the names the dispatcher was handed.
    std::vector<std::string> tap(Vec2 down, Vec2 up) {
        // Taken before the press, so a name logged by the press itself would show up in the result
        // too.
        std::size_t before = t.events.size();
        frame({at(TouchPhase::Began, down.x, down.y)});
        frame({at(TouchPhase::Ended, up.x, up.y)});
        return dispatchedSince(before);
    }
    std::vector<std::string> tap(Vec2 p) { return tap(p, p); }
    // Collects the Info texts logged from index `from` onwards, in log order. Entries of other
    // levels are skipped, so a warning is not mistaken for a button name.
    std::vector<std::string> dispatchedSince(std::size_t from) const {
        std::vector<std::string> names;
        for (std::size_t i = from; i < t.events.size(); ++i)
            if (t.events[i].level == platform::Log::Level::Info) names.push_back(t.events[i].text);
        return names;
    }
    using Names = std::vector<std::string>;
};

} // namespace

TEST_F(HitTest, EnablingMarksMobileAndFindsTheSiblings) {
    open([] {});
    EXPECT_TRUE(StaticVariables::forMobile);
    EXPECT_EQ(set->_selectedTexture.get(), overlay);
    EXPECT_NE(set->_audioSource.get(), nullptr);
    EXPECT_FALSE(overlay->enabled()) << "the overlay is hidden when the set starts";
    set->setEnabled(false);
    // Disabling drops the list altogether: the optional has no value, which is different from a
    // list that was gathered and found empty.
    EXPECT_FALSE(set->_textures.has_value());
}

// Uses one scene for the whole table, so a tap must leave nothing behind that changes the next
// one. Two decoys lie in front of A and must both lose to it: Backdrop at z 50 because of its BG
// tag, and Clear at z 60 because its alpha is 0.
TEST_F(HitTest, ReleaseDispatchesTheFrontmostEligibleTexture) {
    open([this] {
        button({"A", {100, 100, 200, 100}, 1});
        button({"B", {400, 100, 200, 100}, 1});
        button({"Front", {450, 100, 50, 50}, 5});
        button({"TieFirst", {800, 100, 100, 100}, 2});
        button({"TieSecond", {800, 100, 100, 100}, 2});
        button({"Backdrop", {0, 0, 1280, 800}, 50, "BG"});
        button({"Clear", {100, 100, 200, 100}, 60, "Untagged", 0.0f});
        button({"Covered", {1000, 100, 100, 100}, 1});
        button({"BOARD", {1000, 100, 100, 100}, 9});
    });
    struct Case {
        Vec2 down, up;
        Names expected;
    };
    // The edge cases use A, which covers x from 100 up to but not including 300 and y from 100 up
    // to but not including 200. So (299, 199) and (100, 100) hit it, while x = 300 or y = 200
    // miss.
    const Case cases[] = {
        {{150, 150}, {150, 150}, {"A"}},
        {{150, 150}, {420, 120}, {"B"}},        // pressed on A, slid onto B: B counts
        {{460, 110}, {460, 110}, {"Front"}},    // greater z wins
        {{850, 150}, {850, 150}, {"TieFirst"}}, // equal z: the one gathered first
        {{700, 700}, {700, 700}, {}},           // only the background there: nothing dispatched
        {{1050, 150}, {1050, 150}, {"BOARD"}},  // a board covers what is behind it
        {{299, 199}, {299, 199}, {"A"}},        // left and bottom edges are inside,
        {{300, 150}, {300, 150}, {}},           // the right edge is not,
        {{150, 200}, {150, 200}, {}},           // nor the top edge
        {{100, 100}, {100, 100}, {"A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tap(c.down, c.up), c.expected)
            << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
}

TEST_F(HitTest, PressHighlightsWithTheOverlayExceptLockAndBoard) {
    ScreenTexture* a = nullptr;
    open([&] {
        a = &button({"A", {100, 100, 200, 100}, 3});
        button({"LOCK", {500, 100, 100, 100}, 3});
        button({"Behind", {500, 100, 100, 100}, 1});
        button({"BOARD", {800, 100, 100, 100}, 3});
        button({"Under", {800, 100, 100, 100}, 1});
    });
    frame({at(TouchPhase::Began, 150, 150)});
    EXPECT_TRUE(overlay->enabled());
    // The single overlay is moved rather than copied: it becomes a child of the pressed button and
    // takes over its inset, so it covers the same pixels.
    EXPECT_EQ(overlay->object().parent(), &a->object());
    EXPECT_EQ(overlay->pixelInset, a->pixelInset);
    EXPECT_EQ(overlay->transform().localPosition(), Vec3(0, 0, 10));
    // The button lies at z 3 and the overlay at local z 10 beneath it, which gives 3 + 10 = 13.
    EXPECT_FLOAT_EQ(overlay->layerOrder(), 13.0f) << "ten layers in front of the button";
    frame({at(TouchPhase::Ended, 150, 150)});
    EXPECT_FALSE(overlay->enabled());

    // A lock in front: no highlight, and its own name is what the release hands over.
    frame({at(TouchPhase::Began, 550, 150)});
    // The press stops at the lock instead of falling through to Behind, which shares its rect at a
    // lower z.
    EXPECT_FALSE(overlay->enabled());
    std::size_t before = t.events.size();
    frame({at(TouchPhase::Ended, 550, 150)});
    EXPECT_EQ(dispatchedSince(before), Names{"LOCK"});

    // A board is never pressed: the press highlights what lies under it.
    frame({at(TouchPhase::Began, 850, 150)});
    EXPECT_TRUE(overlay->enabled());
    // Press and release treat a board differently: a press looks past it, while a release over it
    // dispatches the board's own name, as the dispatch table above expects.
    EXPECT_EQ(overlay->object().parent()->name(), "Under");
}

TEST_F(HitTest, CancelledTouchKeepsTheHighlightUntilALaterRelease) {
    open([&] { button({"A", {100, 100, 200, 100}}); });
    frame({at(TouchPhase::Began, 150, 150)});
    std::size_t before = t.events.size();
    frame({at(TouchPhase::Canceled, 150, 150)});
    EXPECT_TRUE(overlay->enabled());
    EXPECT_TRUE(dispatchedSince(before).empty());
    // This release comes from finger 1 at a spot with no button, though finger 0 made the press.
    // Hiding the highlight therefore depends neither on the finger nor on the place.
    frame({at(TouchPhase::Ended, 5, 5, 1)});
    EXPECT_FALSE(overlay->enabled());
}

TEST_F(HitTest, TwoFingersLiftedTogetherDispatchBothInTouchOrder) {
    open([&] {
        button({"Left", {100, 100, 100, 100}});
        button({"Right", {900, 100, 100, 100}});
    });
    // The touch on Right is listed first although Left was created first, so the expected order
    // can only come from the touch list and not from the order of gathering.
    frame({at(TouchPhase::Began, 950, 150, 1), at(TouchPhase::Began, 150, 150, 2)});
    std::size_t before = t.events.size();
    frame({at(TouchPhase::Ended, 950, 150, 1), at(TouchPhase::Ended, 150, 150, 2)});
    EXPECT_EQ(dispatchedSince(before), (Names{"Right", "Left"}));
}

TEST_F(HitTest, ButtonsOnAPanelInactiveAtEnablingWaitForTheNextEnabling) {
    Object* panel = nullptr;
    open([&] {
        panel = &t.scene().createObject("Panel");
        button({"Late", {100, 100, 100, 100}, 1, "Untagged", 0.5f, panel});
        // Switched off inside the builder, so the panel is already inactive when the set gathers
        // its buttons.
        panel->setActive(false);
    });
    panel->setActive(true);
    // Activating the panel does not refresh the list; it takes the disabling and enabling of the
    // set below to pick up Late.
    EXPECT_TRUE(tap({150, 150}).empty());
    set->setEnabled(false);
    set->setEnabled(true);
    EXPECT_EQ(tap({150, 150}), Names{"Late"});
    // A parent that goes inactive takes its buttons out of both hit tests.
    panel->setActive(false);
    EXPECT_TRUE(tap({150, 150}).empty());
}

TEST_F(HitTest, PopupModeResetsTheLastPressedScaleOnEveryRelease) {
    ScreenTexture* a = nullptr;
    open([&] { a = &button({"A", {100, 100, 100, 100}}); }, true);
    frame({at(TouchPhase::Began, 150, 150)});
    // In popup mode the set remembers the pressed object in _ref and leaves the overlay hidden.
    EXPECT_EQ(set->_ref, &a->object());
    EXPECT_FALSE(overlay->enabled());
    a->transform().setLocalScale(Vec3(0.2f, 0.2f, 1));
    // The release lands on no button, yet A's scale goes back to (0, 0, 1), the value the button
    // helper gave it.
    frame({at(TouchPhase::Ended, 900, 700)});
    EXPECT_EQ(a->transform().localScale(), Vec3(0, 0, 1));
    a->transform().setLocalScale(Vec3(0.3f, 0.3f, 1));
    // This press hits nothing and must not clear the remembered button, or the second reset would
    // not happen.
    tap({900, 700});
    EXPECT_EQ(a->transform().localScale(), Vec3(0, 0, 1)) << "every later release, wherever it happens";
}

TEST_F(HitTest, DestroyedButtonsDropOutOfTheList) {
    ScreenTexture* a = nullptr;
    open([&] {
        a = &button({"A", {100, 100, 100, 100}});
        // B shares A's rect but lies at z 0.5 behind A's 1, so it can win only once A is gone.
        button({"B", {100, 100, 100, 100}, 0.5f});
    });
    a->object().destroy();
    t.frames(1);
    EXPECT_EQ(tap({150, 150}), Names{"B"});
}

TEST_F(HitTest, AbsurdTouchesAreHarmless) {
    open([&] { button({"A", {100, 100, 100, 100}}); });
    // NaN fails all ordered comparisons and the other values lie far off the screen, so no rect
    // may contain them.
    for (float v : {1e30f, -1e30f, std::nanf(""), INFINITY})
        EXPECT_TRUE(tap({v, v}).empty());
    // Unmatched phases and unknown fingers, in any order.
    frame({at(TouchPhase::Ended, 150, 150, 7), at(TouchPhase::Moved, 150, 150, 8)});
    frame({at(TouchPhase::Stationary, 150, 150, 7), at(TouchPhase::Began, 150, 150, 7)});
    // Reaching this point is the whole check for the two frames above; the names they log are not
    // looked at.
    SUCCEED();
}
