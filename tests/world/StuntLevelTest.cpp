/*
 * Drives a stunt level's controller, trigger volumes and pages through a small scene built in
 * code, and checks winning, failing, saving, retrying, pausing and leaving. A StuntWorld first
 * writes the static level state and registers the scene; open() then starts it and runs one frame,
 * so a test can plant state between the two. Events come from enter(), which calls a volume's
 * handler directly, or, in the last test, from the car rolling through the volumes. Results are
 * read from the static flags, the controller's fields, the stored unlock number, the log and the
 * page panels.
 */
#include "gui/MoveUIBase.h"
#include "gui/UIparent.h"
#include "platform/Collider.h"
#include "platform/Renderer.h"
#include "platform/RigidBody.h"
#include "scenes/SoundClips.h"
#include "state/AchievementHandler.h"
#include "state/GameSaveData.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"
#include "world/LevelManager.h"
#include "world/SavePoint.h"
#include "world/StuntComplete.h"
#include "world/StuntLevelFail.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>

using platform::Vec3;

namespace {

const Vec3 kStart{0.0f, 1.0f, 0.0f};
const Vec3 kSave1{0.0f, 1.0f, 40.0f};
const Vec3 kSave2{0.0f, 3.0f, 80.0f};
const Vec3 kFinish{0.0f, 1.0f, 120.0f};

// A small stunt course: the car (no gravity, so it keeps what velocity it is given), the pause page, the
// play area, the win and fail pages, the driving controls, two save points, a fail volume and the finish
// line, and the stunt controller. The level being entered is set before it opens.
struct StuntWorld {
    // The scene has the same name for every level. The controller learns the level from
    // StaticVariables::sv_levelName, not from the name of the open scene.
    static constexpr const char* kScene = "StuntCourse";
    TestEngine t;

    // The default level has 5 as its next level, the unlock number expected after a plain win.
    // With z2 left out nothing is stored, as for a player who has not unlocked anything yet.
    explicit StuntWorld(const std::string& levelName = "StuntScene03", bool stunt = true,
                        std::optional<int> z2 = std::nullopt) {
        // Statics outlive a world, so both are written for each new one. Otherwise the level of an
        // earlier test would carry over.
        StaticVariables::sv_levelName = levelName;
        StaticVariables::sv_levelTypeStunt = stunt;
        if (z2) t.engine.prefs().setInt(GameSaveData::prefs_unlockedLevels, *z2);
        t.engine.scenes().add(kScene, [](platform::Scene& s) { build(s); });
    }

    // Throws instead of using a fatal assertion, which would leave this helper but let the calling
    // test run on without a scene.
    void open() {
        if (!t.engine.start(kScene)) throw std::runtime_error("scene did not open");
        t.frames(1);
    }

    // Usable while the controller's scene is open. After BackToGame and one more frame the static
    // pointer is null.
    LevelManager& stunt() { return *LevelManager::mscript_levelManager; }
    // Searches inactive objects too, since the pause page and the driving controls are switched
    // off for part of a test.
    platform::Object& object(const std::string& name) {
        platform::Object* o = t.scene().findIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    platform::Object& car() { return object("Car"); }
    platform::RigidBody& body() { return *car().getComponent<platform::RigidBody>(); }
    // A shown panel rests at x 0.5 and one slid out to the left at -0.5. The lookup relies on
    // page() naming the panel after its page with "Panel" added.
    float panelX(const std::string& page) { return object(page + "Panel").transform().position().x; }
    int lines(const std::string& text) {
        // The count covers the whole life of the world, so a win, a retry and another win give 2.
        int n = 0;
        for (const auto& e : t.events)
            n += e.level == platform::Log::Level::Info && e.text == text;
        return n;
    }
    // Runs the handler at once and without physics, so the car need not be near the volume. T must
    // be a component of the named volume, because the pointer found is dereferenced.
    template <class T> void enter(const std::string& volume, platform::Object& other) {
        object(volume).getComponent<T>()->onTriggerEnter(other);
    }

private:
    // The UIparent sits on the root and the slide on a child panel, built at its shown place. A
    // slide takes 0.5 s, so the tests wait a full second before they read the panel's x.
    static platform::Object& page(platform::Scene& s, const std::string& name) {
        platform::Object& root = s.createObject(name);
        root.addComponent<UIparent>();
        platform::Object& panel = s.createObject(name + "Panel", &root);
        panel.transform().setPosition(Vec3(0.5f, 0.5f, 1.0f));
        panel.addComponent<platform::ScreenTexture>().pixelInset = platform::Rect{0, 0, 100, 50};
        auto& slide = panel.addComponent<MoveUIBase>();
        slide.xDir = true;
        slide.left = true;
        slide.time = 0.5f;
        return root;
    }

    static platform::Object& volume(platform::Scene& s, const std::string& name, Vec3 at) {
        platform::Object& o = s.createObject(name);
        o.transform().setPosition(at);
        auto& box = o.addComponent<platform::BoxCollider>();
        box.setTrigger(true);
        box.setSize(Vec3(8.0f, 4.0f, 2.0f));
        return o;
    }

    static void build(platform::Scene& s) {
        AddSoundSet(s);
        s.createObject("Achievements").addComponent<AchievementHandler>();

        platform::Object& car = s.createObject("Car");
        car.setTag(Tags::Player);
        car.transform().setPosition(kStart);
        // The car starts turned by 20 degrees and the first save point by -35, so the rotation
        // checks can tell the two headings from each other and from no rotation at all.
        car.transform().setRotation(platform::angleAxis(20.0f, Vec3(0, 1, 0)));
        auto& rb = car.addComponent<platform::RigidBody>();
        rb.useGravity = false;
        car.addComponent<platform::BoxCollider>().setSize(Vec3(2.0f, 1.0f, 4.0f));
        s.createObject("Body", &car).setTag(Tags::PlayerBody);

        s.createObject("PausePage").setTag(Tags::PausePage);
        s.createObject("PlayArea").setTag(Tags::PlayAreaUI);
        platform::Object& controls = s.createObject("Newcontrols");
        controls.setActive(false);
        platform::Object& win = page(s, "WinPage");
        platform::Object& fail = page(s, "FailPage");

        platform::Object& save1 = volume(s, "SavePoint1", kSave1);
        save1.transform().setRotation(platform::angleAxis(-35.0f, Vec3(0, 1, 0)));
        save1.addComponent<SavePoint>();
        volume(s, "SavePoint2", kSave2).addComponent<SavePoint>();
        // Lies at y -10 while the car rolls at y 1, so a drive along the course passes far above
        // it and does not fail the level.
        volume(s, "FailVolume1", Vec3(0.0f, -10.0f, 60.0f)).addComponent<StuntLevelFail>();
        platform::Object& finish = volume(s, "FinishLine", kFinish);
        finish.addComponent<platform::Renderer>();
        finish.addComponent<StuntComplete>();

        auto& lm = s.createObject("LevelManager").addComponent<LevelManager>();
        // The two pages and the controls are handed over here. The car, the pause page and the
        // play area are not, and the first test checks that the controller holds them after the
        // start.
        lm.mscript_levelWinUI = win.getComponent<UIparent>();
        lm.mscript_levelFailUI = fail.getComponent<UIparent>();
        lm.Newcontrols = &controls;
    }
};

// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// is the cosine of half the angle between the two, so this limit lets through a difference of
// about half a degree.
bool sameRotation(platform::Quat a, platform::Quat b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

} // namespace

TEST(StuntLevel, StartClearsLeftoverFlagsAndReadsTheLevel) {
    struct Case {
        const char* scene;
        bool stunt;
        const char* level;
        int next;
    };
    // Scene numbers and level numbers part ways after the second: StuntScene03 is Level4 and
    // StuntScene06 is Level10. The last two rows show that a stunt scene's name without the stunt
    // flag, or the flag with another name, leaves the next level at 0.
    const Case cases[] = {
        {"StuntScene01", true, "Level1", 2}, {"StuntScene02", true, "Level2", 3},
        {"StuntScene03", true, "Level4", 5}, {"StuntScene04", true, "Level6", 7},
        {"StuntScene05", true, "Level8", 9}, {"StuntScene06", true, "Level10", 11},
        {"StuntScene06", false, "", 0},      {"Traffic", true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.stunt ? " stunt" : " not stunt"));
        StuntWorld w(c.scene, c.stunt);
        // A level left through the home button leaves its flags behind.
        StaticVariables::sv_levelComplete = true;
        StaticVariables::sv_levelFailed = true;
        // Both flags are raised by now, after the constructor and before the start, so it is the
        // start that has to clear them.
        w.open();
        EXPECT_FALSE(StaticVariables::sv_levelComplete);
        EXPECT_FALSE(StaticVariables::sv_levelFailed);
        EXPECT_TRUE(StaticVariables::sv_steeringControl);
        LevelManager& lm = w.stunt();
        EXPECT_EQ(lm.ms_currentLvl, c.level);
        EXPECT_EQ(lm.mi_nextLvl, c.next);
        EXPECT_EQ(lm.mg_playerCar, &w.car());
        EXPECT_EQ(lm.mg_pausePage, &w.object(ObjectNames::PausePage));
        EXPECT_EQ(lm.mg_playArea, &w.object("PlayArea"));
        EXPECT_FALSE(w.object(ObjectNames::PausePage).activeSelf());
        EXPECT_TRUE(w.object("Newcontrols").activeSelf());
        EXPECT_FALSE(lm.mb_win);
        EXPECT_FALSE(lm.mb_failed);
        EXPECT_EQ(lm.mv_startPosi, kStart);
        EXPECT_EQ(lm.mv_retryPosi, kStart);
        EXPECT_TRUE(sameRotation(lm.mq_startRot, w.car().transform().rotation()));
    }
}

TEST(StuntLevel, WinUnlocksTheNextLevelOnlyUpward) {
    struct Case {
        const char* scene;
        bool stunt;
        std::optional<int> z2Before;
        int z2After;
        int gameComplete; // "Game Complete Achievement" lines
    };
    // The stored number becomes the larger of itself and the level's next: 4 rises to 5 in
    // StuntScene03, while 9 stays 9. The achievement line is due when the number newly reaches 11,
    // so the second row, already at 11, expects none. In the last row the level is not a stunt and
    // 10 stays.
    const Case cases[] = {
        {"StuntScene06", true, 10, 11, 1},
        {"StuntScene06", true, 11, 11, 0},
        {"StuntScene03", true, 4, 5, 0},
        {"StuntScene03", true, 9, 9, 0},
        {"StuntScene01", true, std::nullopt, 2, 0},
        {"StuntScene06", false, 10, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " z2 " + (c.z2Before ? std::to_string(*c.z2Before) : "none"));
        StuntWorld w(c.scene, c.stunt, c.z2Before);
        w.open();
        w.body().setVelocity(Vec3(0.0f, 0.0f, 12.0f));
        w.enter<StuntComplete>("FinishLine", w.car());
        EXPECT_TRUE(StaticVariables::sv_levelComplete);
        EXPECT_TRUE(w.stunt().mb_win);
        EXPECT_FALSE(w.object("FinishLine").getComponent<platform::Renderer>()->enabled());
        EXPECT_FALSE(w.object("PlayArea").activeSelf());
        EXPECT_FALSE(w.object("Newcontrols").activeSelf());
        EXPECT_EQ(w.body().velocity(), Vec3(0.0f));
        EXPECT_EQ(w.t.engine.prefs().getInt(GameSaveData::prefs_unlockedLevels), c.z2After);
        EXPECT_EQ(w.lines("Game Complete Achievement"), c.gameComplete);
        EXPECT_EQ(w.lines("LevelComplete"), 1);
        w.t.seconds(1.0);
        EXPECT_FLOAT_EQ(w.panelX("WinPage"), 0.5f);
        EXPECT_NE(w.t.frameOf(platform::Log::Level::Sound, GameSoundClips().levelWin->name), -1);
        // A second win is ignored, and so is its unlock.
        w.stunt().LevelWinPage(true);
        EXPECT_EQ(w.lines("LevelComplete"), 1);
        EXPECT_EQ(w.lines("Game Complete Achievement"), c.gameComplete);
    }
}

// Each guard stops a repeat of its own event and not the other event. A win followed by two fails
// therefore logs one of each, raises both flags and shows both pages.
TEST(StuntLevel, WinAndFailAreGuardedSeparately) {
    {
        StuntWorld w;
        w.open();
        w.enter<StuntComplete>("FinishLine", w.car());
        w.enter<StuntLevelFail>("FailVolume1", w.car());
        w.enter<StuntLevelFail>("FailVolume1", w.car());
        w.stunt().LevelWinPage(true);
        EXPECT_EQ(w.lines("LevelComplete"), 1);
        EXPECT_EQ(w.lines("LevelFail"), 1);
        EXPECT_TRUE(StaticVariables::sv_levelComplete);
        EXPECT_TRUE(StaticVariables::sv_levelFailed);
        w.t.seconds(1.0);
        EXPECT_FLOAT_EQ(w.panelX("WinPage"), 0.5f);
        EXPECT_FLOAT_EQ(w.panelX("FailPage"), 0.5f);
        EXPECT_NE(w.t.frameOf(platform::Log::Level::Sound, GameSoundClips().levelFail->name), -1);
    }
    // The other way round too.
    StuntWorld v;
    v.open();
    v.enter<StuntLevelFail>("FailVolume1", v.car());
    v.enter<StuntComplete>("FinishLine", v.car());
    EXPECT_EQ(v.lines("LevelFail"), 1);
    EXPECT_EQ(v.lines("LevelComplete"), 1);
    // A win that comes after a fail still unlocks: StuntScene03 with nothing stored before ends at
    // 5.
    EXPECT_EQ(v.t.engine.prefs().getInt(GameSaveData::prefs_unlockedLevels), 5);
}

TEST(StuntLevel, VolumesReactOnlyToTheCarItself) {
    StuntWorld w;
    w.open();
    platform::Object& cabin = *w.car().child("Body");
    w.enter<StuntComplete>("FinishLine", cabin);
    w.enter<StuntLevelFail>("FailVolume1", cabin);
    w.enter<SavePoint>("SavePoint1", cabin);
    // A save point that has been used is gone after the next frame. Without this frame the last
    // check would find SavePoint1 even if the cabin had set it off.
    w.t.frames(1);
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
    EXPECT_FALSE(StaticVariables::sv_levelFailed);
    EXPECT_TRUE(w.object("FinishLine").getComponent<platform::Renderer>()->enabled());
    EXPECT_EQ(w.stunt().mv_retryPosi, kStart);
    EXPECT_NE(w.t.scene().findIncludingInactive("SavePoint1"), nullptr);
}

TEST(StuntLevel, RetryFromTheLastSavePointKeepsTheCarsSpeed) {
    StuntWorld w;
    w.open();
    LevelManager& lm = w.stunt();
    const platform::Quat startRot = w.car().transform().rotation();
    // Before any save point a retry returns to the start.
    w.car().transform().setPosition(Vec3(3.0f, 1.0f, 30.0f));
    w.body().setVelocity(Vec3(0.0f, 0.0f, 15.0f));
    w.enter<StuntLevelFail>("FailVolume1", w.car());
    // Set after the fail, so the velocity checked below is the one the retry found and had to
    // leave alone. Pausing next gives the retry a stopped clock, an open pause page and a hidden
    // play area to put right.
    w.body().setVelocity(Vec3(1.0f, 0.0f, 7.0f));
    w.stunt().PauseGame();
    lm.RetryStunt();
    EXPECT_EQ(w.car().transform().position(), kStart);
    EXPECT_TRUE(sameRotation(w.car().transform().rotation(), startRot));
    EXPECT_EQ(w.body().velocity(), Vec3(1.0f, 0.0f, 7.0f));
    EXPECT_FALSE(StaticVariables::sv_levelFailed);
    EXPECT_FALSE(lm.mb_failed);
    EXPECT_FLOAT_EQ(w.t.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(w.object(ObjectNames::PausePage).activeSelf());
    EXPECT_TRUE(w.object("PlayArea").activeSelf());
    w.t.seconds(1.0);
    EXPECT_FLOAT_EQ(w.panelX("FailPage"), -0.5f);

    // A save point passed: the retry goes there, turned as the save point is.
    SavePoint& save1 = *w.object("SavePoint1").getComponent<SavePoint>();
    save1.onTriggerEnter(w.car());
    EXPECT_EQ(lm.mv_retryPosi, kSave1);
    // A second event before the point is gone records nothing more.
    lm.mv_retryPosi = Vec3(9.0f);
    // The planted position belongs to no save point, so a second recording would show by replacing
    // it with kSave1. The component may still be used here because no frame has run since the
    // first event.
    save1.onTriggerEnter(w.car());
    EXPECT_EQ(lm.mv_retryPosi, Vec3(9.0f));
    lm.mv_retryPosi = kSave1;
    w.t.frames(1);
    EXPECT_EQ(w.t.scene().findIncludingInactive("SavePoint1"), nullptr);
    w.enter<StuntComplete>("FinishLine", w.car());
    // This retry follows a win, where the first one followed a fail, so both ways of ending a run
    // are shown to be cleared.
    lm.RetryStunt();
    EXPECT_EQ(w.car().transform().position(), kSave1);
    EXPECT_TRUE(sameRotation(w.car().transform().rotation(), platform::angleAxis(-35.0f, Vec3(0, 1, 0))));
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
    EXPECT_FALSE(lm.mb_win);
    // The finish marker stays hidden after a retry.
    EXPECT_FALSE(w.object("FinishLine").getComponent<platform::Renderer>()->enabled());
    // Winning again works once the retry cleared the guard.
    w.enter<StuntComplete>("FinishLine", w.car());
    EXPECT_EQ(w.lines("LevelComplete"), 2);
}

TEST(StuntLevel, RetryTheWholeLevelStopsTheCarAtTheStart) {
    StuntWorld w;
    w.open();
    LevelManager& lm = w.stunt();
    const platform::Quat startRot = w.car().transform().rotation();
    w.enter<SavePoint>("SavePoint2", w.car());
    w.car().transform().setPosition(Vec3(2.0f, 1.0f, 90.0f));
    w.car().transform().setRotation(platform::identityRotation());
    w.body().setVelocity(Vec3(0.0f, 0.0f, 20.0f));
    w.enter<StuntComplete>("FinishLine", w.car());
    // The win has already brought the car to rest, so it is given speed again. Otherwise the zero
    // velocity below would say nothing about RetryWholeLevel, which stops the car where RetryStunt
    // keeps its speed.
    w.body().setVelocity(Vec3(0.0f, 0.0f, 20.0f));
    lm.RetryWholeLevel();
    EXPECT_EQ(w.car().transform().position(), kStart);
    EXPECT_TRUE(sameRotation(w.car().transform().rotation(), startRot));
    EXPECT_EQ(w.body().velocity(), Vec3(0.0f));
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
    // The save point stays recorded.
    EXPECT_EQ(lm.mv_retryPosi, kSave2);
    lm.RetryStunt();
    EXPECT_EQ(w.car().transform().position(), kSave2);
}

TEST(StuntLevel, PauseResumeAndBackToTheWorld) {
    StuntWorld w;
    StaticVariables::sv_gameModeSelected = "Traffic";
    w.open();
    LevelManager& lm = w.stunt();
    lm.PauseGame();
    EXPECT_FLOAT_EQ(w.t.engine.time().timeScale, 0.0f);
    EXPECT_TRUE(w.object(ObjectNames::PausePage).activeSelf());
    EXPECT_FALSE(w.object("PlayArea").activeSelf());
    lm.ResumeGame();
    EXPECT_FLOAT_EQ(w.t.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(w.object(ObjectNames::PausePage).activeSelf());
    EXPECT_TRUE(w.object("PlayArea").activeSelf());
    lm.Controls();

    w.enter<StuntLevelFail>("FailVolume1", w.car());
    lm.BackToGame();
    EXPECT_FALSE(StaticVariables::sv_levelFailed);
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
    EXPECT_EQ(StaticVariables::sv_LoadScene, std::string("Traffic"));
    EXPECT_EQ(StaticVariables::sv_gameModeSelected, std::string("Traffic"));
    // The change of scene shows after a frame. From then on lm refers to a controller that is
    // gone, so the checks below read the static pointer instead.
    w.t.frames(1);
    EXPECT_EQ(w.t.scene().name(), "LoadingScene");
    // The controller went with its scene.
    EXPECT_EQ(LevelManager::mscript_levelManager, nullptr);
}

TEST(StuntLevel, DrivingThroughTheCourseSavesThenWins) {
    // Real trigger events: the car rolls along the course at a steady speed.
    StuntWorld w("StuntScene02", true, 2);
    w.open();
    w.car().transform().setRotation(platform::identityRotation());
    w.car().transform().setPosition(Vec3(0.0f, 1.0f, 30.0f));
    w.body().setVelocity(Vec3(0.0f, 0.0f, 30.0f));
    // At 30 units a second the car goes from z 30 to z 60 in this second. It has passed the first
    // save point at 40 and not yet reached the second at 80, so the retry position must be kSave1.
    w.t.seconds(1.0);
    EXPECT_EQ(w.stunt().mv_retryPosi, kSave1);
    EXPECT_EQ(w.t.scene().findIncludingInactive("SavePoint1"), nullptr);
    // The finish at z 120 is 60 units on, two seconds at this speed, so four seconds leave room to
    // spare.
    w.t.seconds(4.0);
    EXPECT_TRUE(StaticVariables::sv_levelComplete);
    EXPECT_FALSE(StaticVariables::sv_levelFailed);
    EXPECT_EQ(w.t.engine.prefs().getInt(GameSaveData::prefs_unlockedLevels), 3);
}
