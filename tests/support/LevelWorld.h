/*
 * Builds a small level scene in code, so that GameManager can be tested without the real scenes.
 * The constructor stores the chosen mode and registers the builder; open starts the scene, which
 * runs build, and reload builds it again. build creates the objects, links them into the
 * controller's fields and finally lets the test add its own. The accessors find objects by the
 * names and tags given there, so the two must be changed together.
 */
#pragma once

#include "controls/FingerPosi.h"
#include "gui/MoveUIBase.h"
#include "gui/UIparent.h"
#include "platform/Renderer.h"
#include "platform/RigidBody.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"
#include "scenes/SoundClips.h"
#include "state/AchievementHandler.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"
#include "world/GameManager.h"
#include "world/LevelLockManager.h"

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// A small mode scene with everything the level controller looks for: car templates, pages, arrow, timer,
// tutorial picture and hand, ten zone sites, an achievement handler and the sound set. Nothing else.
struct LevelWorld {
    static constexpr const char* kScene = "LevelWorld";
    static inline const platform::Vec3 kStart{5.0f, 0.5f, 7.0f};
    // The tutorial picture: 200 × 100 pixels with its lower-left corner at (100, 600).
    static constexpr float kTutsLeft = 100.0f, kTutsBottom = 600.0f;

    TestEngine t;
    // Runs inside the scene's build, after the standard objects, for a test's own additions.
    std::function<void(platform::Scene&)> extra;

    // Chooses the mode (the controller reads it) and the car, and optionally the stored "z2".
    explicit LevelWorld(std::optional<std::string> mode = std::string("Traffic")) {
        // This is a static, so the mode outlasts this object until something resets it. Passing
        // nullopt stands for no mode chosen.
        StaticVariables::sv_gameModeSelected = std::move(mode);
        // The builder captures this, so a LevelWorld must not be moved or copied while its engine
        // can still load the scene.
        t.engine.scenes().add(kScene, [this](platform::Scene& s) { build(s); });
    }

    void open() {
        if (!t.engine.start(kScene)) throw std::runtime_error("scene did not open");
    }
    // Loads the scene again, as the game does after the loading screen.
    void reload() {
        // build runs again and makes new objects, so fetch references through the accessors afresh
        // after this call.
        t.engine.scenes().load(kScene);
        t.frames(1);
    }

    // Follows the controller's static pointer without a check, so call it only once the scene is
    // open.
    GameManager& game() { return *GameManager::mstatic_gameManager; }
    // Searches inactive objects too, since parts of the scene may be switched off. A wrong name
    // throws and ends the test instead of handing out null.
    platform::Object& object(const std::string& name) {
        platform::Object* o = t.scene().findIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // Returns a pointer because there may be no car: the builder adds only car templates, not a
    // car.
    platform::Object* player() { return t.scene().findWithTag(Tags::Player); }
    platform::Renderer& arrowRenderer() { return *object("Arrow").getComponent<platform::Renderer>(); }
    std::string timerText() { return object("TimerText").getComponent<platform::ScreenText>()->text; }
    // Where a page's one panel is: x 0.5 at home, −0.5 when away.
    float panelX(const std::string& page) { return object(page + "Panel").transform().position().x; }

    platform::Transform& zone(int level) { return object("Zone" + std::to_string(level)).transform(); }
    platform::Transform& startMarker() { return object("LevelStart").transform(); }

private:
    static platform::Object& page(platform::Scene& s, const std::string& name) {
        platform::Object& root = s.createObject(name);
        root.addComponent<UIparent>();
        // The name with Panel added is what panelX looks up, so the suffix must match there.
        platform::Object& panel = s.createObject(name + "Panel", &root);
        panel.transform().setPosition(platform::Vec3(0.5f, 0.5f, 1.0f));
        panel.addComponent<platform::ScreenTexture>().pixelInset = platform::Rect{0, 0, 100, 50};
        auto& slide = panel.addComponent<MoveUIBase>();
        // Both flags together make the panel slide to the left: from x 0.5 at home by one whole
        // unit to -0.5.
        slide.xDir = true;
        slide.left = true;
        slide.time = 0.5f;
        return root;
    }

    void build(platform::Scene& s) {
        AddSoundSet(s);
        s.createObject("Achievements").addComponent<AchievementHandler>();

        platform::Object& start = s.createObject("Start");
        start.transform().setPosition(kStart);

        platform::Object& pausePage = s.createObject("PausePage");
        pausePage.setTag(Tags::PausePage);
        platform::Object& playArea = s.createObject("PlayArea");
        playArea.setTag(Tags::PlayAreaUI);
        platform::Object& controls = s.createObject("Controls", &playArea);
        platform::Object& count = s.createObject("DiamondCount", &playArea);
        auto& countText = count.addComponent<platform::ScreenText>();
        countText.text = "0";

        platform::Object& tutorial = s.createObject("Tutorial", &playArea);
        // With no scale in x and y the picture's size comes from pixelInset alone, which keeps it
        // at exactly 200 × 100 pixels.
        tutorial.transform().setLocalScale(platform::Vec3(0.0f, 0.0f, 1.0f));
        tutorial.transform().setPosition(platform::Vec3(0.0f, 0.0f, 30.0f));
        auto& tuts = tutorial.addComponent<platform::ScreenTexture>();
        tuts.pixelInset = platform::Rect{kTutsLeft, kTutsBottom, 200, 100};

        platform::Object& hand = s.createObject("Hand");
        hand.setTag(Tags::Tuts);
        hand.addComponent<platform::ScreenTexture>();
        hand.addComponent<FingerPosi>();

        platform::Object& arrow = s.createObject("Arrow");
        arrow.setTag(Tags::ArrowDirection);
        arrow.transform().setPosition(platform::Vec3(0.0f, 2.0f, 0.0f));
        arrow.addComponent<platform::Renderer>();

        platform::Object& timerUI = s.createObject("TimerUI");
        platform::Object& timer = s.createObject("TimerText", &timerUI);
        timer.setTag(Tags::Timer);
        // A text the timer would not show by itself, so a test can tell whether the controller has
        // written to it.
        timer.addComponent<platform::ScreenText>().text = "scene text";
        platform::Object& notUI = s.createObject("LevelNotUI");

        platform::Object& winPage = page(s, "WinPage");
        platform::Object& failPage = page(s, "FailPage");

        platform::Object& levelParent = s.createObject("LevelParent");
        std::vector<platform::Transform*> zones;
        // Names count from 1 but the list from 0, so Zone1 is zones[0].
        for (int level = 1; level <= 10; ++level) {
            platform::Object& zone = s.createObject("Zone" + std::to_string(level), &levelParent);
            // Spread around the arrow so every zone lies in its own direction.
            const float angle = static_cast<float>(level) * 0.6f;
            // The angles run from 0.6 to 6.0 radians, short of a full turn of about 6.28, so no
            // direction comes twice. All zones are 40 units away and at the arrow's own height of
            // 2, so the directions are level.
            zone.transform().setPosition(
                platform::Vec3(40.0f * std::cos(angle), 2.0f, 40.0f * std::sin(angle)));
            zones.push_back(&zone.transform());
        }
        platform::Object& levelStart = s.createObject("LevelStart");
        levelStart.transform().setPosition(platform::Vec3(-20.0f, 0.5f, 30.0f));

        platform::Object& controller = s.createObject("GameManager");
        auto& gm = controller.addComponent<GameManager>();
        controller.addComponent<LevelLockManager>();
        // Templates are functions, so no car exists until one is called with a scene. Each
        // captures its number by value, as the loop variable is gone by then, and the written
        // return type makes it hand back the object itself and not a copy.
        for (int car = 1; car <= 10; ++car)
            gm.mg_carArray.push_back([car](platform::Scene& scene) -> platform::Object& {
                platform::Object& root = scene.createObject("Car" + std::to_string(car));
                root.setTag(Tags::Player);
                root.addComponent<platform::RigidBody>();
                scene.createObject("Body", &root).setTag(Tags::PlayerBody);
                return root;
            });
        // The controller's links are filled in by hand from here on; a field added to GameManager
        // that the tested code follows needs its line here as well.
        gm.mt_iniPosi = &start.transform();
        gm.mg_timerUIDisplay = &timerUI;
        gm.mg_levelNotUI = &notUI;
        gm.mscript_levelWinUI = winPage.getComponent<UIparent>();
        gm.mscript_levelFailUI = failPage.getComponent<UIparent>();
        gm.mg_levelParent = &levelParent;
        gm.mt_lvlPosi = zones;
        gm.mgui_tuts = &tuts;
        gm.newcontrols = &controls;
        gm.mtext_dCount = &countText;

        // Runs last, so a test's additions can find all the standard objects and replace the links
        // made above. The check matters because calling an empty std::function throws.
        if (extra) extra(s);
    }
};
