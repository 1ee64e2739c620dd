/*
 * Checks how UI elements slide, fade and pop by reading their position, alpha and scale after
 * measured stretches of time. Each test creates its objects in a callback given to open, which
 * starts the scene and thereby puts sliding elements away from home. The test then triggers an
 * entry or exit, or lets a component do so, and steps slightly past the animation's length before
 * comparing. Positions are in whole screens, so a distance of 1 is one screen width or height.
 * Later tests cover groups of elements, a paused game and entries replayed on enabling.
 */
#include "gui/ButtonAnims.h"
#include "gui/MoveUIBase.h"
#include "gui/UIAnimationForBetween.h"
#include "gui/UIparent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using platform::Object;
using platform::Vec3;

namespace {

struct SlideTest : ::testing::Test {
    TestEngine t;
    // Builds a scene whose objects `build` creates, then starts it.
    void open(const std::function<void(platform::Scene&)>& build) {
        t.engine.scenes().add("Slides", build);
        ASSERT_TRUE(t.engine.start("Slides"));
    }
    // Makes a picture whose `home` is the place it should rest at, in fractions of the screen.
    // Slide components are added afterwards by the caller and work out their away position from
    // this home, so it has to be set first.
    static Object& element(platform::Scene& s, const std::string& name, Vec3 home, Object* parent = nullptr) {
        Object& o = s.createObject(name, parent);
        o.transform().setLocalScale(Vec3(0, 0, 1));
        o.transform().setPosition(home);
        auto& tex = o.addComponent<platform::ScreenTexture>();
        tex.pixelInset = platform::Rect{0, 0, 100, 50};
        return o;
    }
    Vec3 at(Object& o) { return o.transform().position(); }
};

} // namespace

TEST_F(SlideTest, HorizontalElementStartsAScreenAwayEntersAndLeavesByOne) {
    MoveUIBase* m = nullptr;
    Object* o = nullptr;
    open([&](platform::Scene& s) {
        o = &element(s, "Btn", Vec3(0.5f, 0.3f, 1));
        m = &o->addComponent<MoveUIBase>();
        m->xDir = true;
        m->left = true;
    });
    // With left set, the element starts at home minus addValue: 0.5 - 1 = -0.5. _val keeps the
    // home x for the way back.
    EXPECT_FLOAT_EQ(at(*o).x, -0.5f);
    EXPECT_FLOAT_EQ(m->_val, 0.5f);
    EXPECT_EQ(m->addValue, 1);
    EXPECT_FLOAT_EQ(m->time, 1.0f);
    m->CallStart();
    // The default slide takes 1 second; the extra tenth makes sure that it has ended.
    t.seconds(1.1);
    EXPECT_FLOAT_EQ(at(*o).x, 0.5f);
    m->Reverse();
    t.seconds(1.1);
    EXPECT_FLOAT_EQ(at(*o).x, -0.5f);
    EXPECT_FLOAT_EQ(at(*o).y, 0.3f);
}

TEST_F(SlideTest, VerticalElementEntersFromItsDistanceButLeavesByOnlyOne) {
    MoveUIBase* m = nullptr;
    Object* o = nullptr;
    open([&](platform::Scene& s) {
        o = &element(s, "Btn", Vec3(0.2f, 0.6f, 1));
        m = &o->addComponent<MoveUIBase>();
        m->yDir = true;
        m->addValue = 3;
        m->time = 0.5f;
    });
    // With yDir and no up flag the element waits below its home: 0.6 - 3 = -2.4.
    EXPECT_FLOAT_EQ(at(*o).y, -2.4f);
    m->CallStart();
    t.seconds(0.6);
    EXPECT_FLOAT_EQ(at(*o).y, 0.6f);
    m->Reverse();
    t.seconds(0.6);
    // The exit ignores addValue and goes one screen down, 0.6 - 1 = -0.4, so the element does not
    // return to its starting place at -2.4.
    EXPECT_NEAR(at(*o).y, -0.4f, 1e-6f);
}

TEST_F(SlideTest, FadingElementFadesInWithoutSlidingButLeavesBySlidingAndFading) {
    MoveUIBase* m = nullptr;
    Object* o = nullptr;
    open([&](platform::Scene& s) {
        o = &element(s, "Panel", Vec3(0.5f, 0.5f, 1));
        // Begins transparent, so that the fade to 1 can be told from a picture that was opaque all
        // along.
        o->getComponent<platform::ScreenTexture>()->color.a = 0.0f;
        m = &o->addComponent<MoveUIBase>();
        m->xDir = true;
        m->alphaFade = true;
    });
    m->CallStart();
    t.seconds(1.1);
    auto* tex = o->getComponent<platform::ScreenTexture>();
    EXPECT_FLOAT_EQ(tex->color.a, 1.0f);
    // Without left the away side is the right: 0.5 + 1 = 1.5. The entry changes only the alpha,
    // and the exit then aims at the same 1.5, so x never moves.
    EXPECT_FLOAT_EQ(at(*o).x, 1.5f) << "it stays where creation put it";
    m->Reverse();
    t.seconds(1.1);
    EXPECT_FLOAT_EQ(tex->color.a, 0.0f);
    EXPECT_FLOAT_EQ(at(*o).x, 1.5f) << "the exit aims one screen to the right of home";
}

TEST_F(SlideTest, PopupPopsFromATenthBelowNothingBackToItsScale) {
    MoveUIBase* m = nullptr;
    Object* o = nullptr;
    open([&](platform::Scene& s) {
        o = &element(s, "Star", Vec3(0.5f, 0.5f, 1));
        o->transform().setLocalScale(Vec3(0.2f, 0.2f, 1));
        m = &o->addComponent<MoveUIBase>();
        m->popup = true;
        m->effectType = platform::Ease::Linear;
    });
    m->CallStart();
    // Read before any time has passed: the call itself sets the small negative scale, in x and y
    // but not in z, and the animation grows from there to the 0.2 set in the builder.
    EXPECT_FLOAT_EQ(m->_val, -0.1f);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, -0.1f);
    EXPECT_FLOAT_EQ(o->transform().localScale().z, 1.0f);
    t.seconds(1.1);
    EXPECT_EQ(o->transform().localScale(), Vec3(0.2f, 0.2f, 1));
}

TEST_F(SlideTest, PanelGroupSendsItsElementsAwayWhenEnabledAndMovesThemTogether) {
    UIparent* group = nullptr;
    Object* a = nullptr;
    Object* b = nullptr;
    open([&](platform::Scene& s) {
        Object& page = s.createObject("Page");
        group = &page.addComponent<UIparent>();
        a = &element(s, "A", Vec3(0.3f, 0.5f, 1), &page);
        a->addComponent<MoveUIBase>().xDir = true;
        element(s, "Plain", Vec3(0.5f, 0.5f, 1), &page); // no slide: skipped
        b = &element(s, "B", Vec3(0.7f, 0.5f, 1), &page);
        auto& mb = b->addComponent<MoveUIBase>();
        mb.yDir = true;
        mb.up = true;
    });
    ASSERT_EQ(group->_moveGUI.size(), 3u);
    // An element without a slide keeps its place as a null entry, so the group has to skip nulls
    // when it moves its elements.
    EXPECT_EQ(group->_moveGUI[1].get(), nullptr);
    // Enabled with its elements away already: the exits run at once and keep them a screen off.
    t.seconds(1.1);
    // Exits aim at a fixed place, home plus one screen, and not at a distance from where the
    // element is. Running one while A is already away therefore gives 0.3 + 1 = 1.3 and not 2.3.
    EXPECT_NEAR(at(*a).x, 1.3f, 1e-6f);
    EXPECT_NEAR(at(*b).y, 1.5f, 1e-6f);
    group->MoveInGUI();
    t.seconds(1.1);
    EXPECT_NEAR(at(*a).x, 0.3f, 1e-6f);
    EXPECT_NEAR(at(*b).y, 0.5f, 1e-6f);
    group->MoveOutGUI();
    t.seconds(1.1);
    EXPECT_NEAR(at(*a).x, 1.3f, 1e-6f);
    // A group enabled while its elements are home sends them away at once.
    group->MoveInGUI();
    t.seconds(1.1);
    // Enabling is the only trigger here: no MoveOutGUI call follows, yet both elements must end a
    // screen away.
    group->setEnabled(false);
    group->setEnabled(true);
    t.seconds(1.1);
    EXPECT_NEAR(at(*a).x, 1.3f, 1e-6f);
    EXPECT_NEAR(at(*b).y, 1.5f, 1e-6f);
}

TEST_F(SlideTest, PausedSlideHomeStillRunsThenLeaves) {
    MoveUIBase* m = nullptr;
    Object* o = nullptr;
    open([&](platform::Scene& s) {
        o = &element(s, "Toast", Vec3(0.5f, 0.9f, 1));
        m = &o->addComponent<MoveUIBase>();
        m->xDir = true;
    });
    // Game time stands still from here, so the slide home has to run on real time.
    t.engine.time().timeScale = 0.0f;
    m->CallWithReverse();
    t.seconds(1.1);
    EXPECT_FLOAT_EQ(at(*o).x, 0.5f) << "slid home during the pause";
    t.engine.time().timeScale = 1.0f;
    t.seconds(1.9);
    EXPECT_FLOAT_EQ(at(*o).x, 0.5f);
    // Since the pause ended, 1.9 + 1.2 = 3.1 s have gone by, just over the 2 s wait plus the 1 s
    // exit.
    t.seconds(1.2);
    EXPECT_FLOAT_EQ(at(*o).x, 1.5f) << "and left two seconds of game time later";
}

TEST_F(SlideTest, BetweenAnimationEntersOnceAtStartEvenWhilePaused) {
    Object* o = nullptr;
    open([&](platform::Scene& s) {
        o = &element(s, "Banner", Vec3(0.4f, 0.5f, 1));
        auto& a = o->addComponent<UIAnimationForBetween>();
        a.xDir = true;
        a.left = true;
        a.addValue = 2;
    });
    // Paused before the first frame, and the test calls no start method, so the entry must begin
    // by itself and ignore the pause.
    t.engine.time().timeScale = 0.0f;
    t.frames(1);
    // The start lies addValue screens to the left: 0.4 - 2 = -1.6.
    EXPECT_NEAR(at(*o).x, -1.6f, 1e-6f);
    t.seconds(1.1);
    EXPECT_NEAR(at(*o).x, 0.4f, 1e-6f);
}

TEST_F(SlideTest, ButtonEntriesReplayOnEveryEnablingButTheFirst) {
    ButtonAnims* anims = nullptr;
    MoveUIBase* m = nullptr;
    Object* backdrop = nullptr;
    open([&](platform::Scene& s) {
        Object& page = s.createObject("Page");
        Object& btn = element(s, "Btn", Vec3(0.5f, 0.5f, 1), &page);
        m = &btn.addComponent<MoveUIBase>();
        m->xDir = true;
        backdrop = &element(s, "Dark", Vec3(0, 0, 0));
        anims = &page.addComponent<ButtonAnims>();
        anims->_buttons.push_back(m);
        anims->blackScreen = true;
        anims->_blackTexture = backdrop;
    });
    t.frames(1);
    EXPECT_TRUE(backdrop->getComponent<platform::ScreenTexture>()->enabled());
    EXPECT_FALSE(t.engine.tweens().isTweening(m->object())) << "the first enabling plays nothing";
    int replays = 0;
    for (int i = 0; i < 2; ++i) {
        anims->setEnabled(false);
        EXPECT_FALSE(backdrop->getComponent<platform::ScreenTexture>()->enabled());
        anims->setEnabled(true);
        // Adds 1 if a tween is running right after the enabling. The wait that follows lets it
        // finish, so the next round cannot count a leftover tween.
        replays += t.engine.tweens().isTweening(m->object());
        t.seconds(1.1);
    }
    EXPECT_EQ(replays, 2) << "enabled three times in all: two replays";
    EXPECT_FLOAT_EQ(at(m->object()).x, 0.5f);
}
