#pragma once

#include "gui/ClickEventManager.h"
#include "gui/MoveUIBase.h"
#include "gui/UIparent.h"
#include "menu/CarDisplay.h"
#include "menu/Credits.h"
#include "menu/MenuHandler.h"
#include "menu/ShowCarIntro.h"
#include "scenes/Scenes.h"
#include "state/SceneNames.h"
#include "support/TestEngine.h"

#include <cmath>
#include <stdexcept>
#include <string>

// Where a page's sliding elements are.
enum class PagePlace { Away, Moving, Home };

inline const char* placeName(PagePlace p) {
    return p == PagePlace::Away ? "away" : p == PagePlace::Home ? "home" : "moving";
}

// The game's own main menu, opened straight away with the boot object beside it (as after a launch,
// without the boot object's own menu load). The menu's first frame is at 0 s.
struct MenuScene {
    TestEngine t;

    MenuScene() { open(); }

    void open() {
        t.engine.start(SceneNames::MainMenu);
        AddBootObject(t.scene(), false);
    }
    double now() { return t.engine.time().time; }
    // Runs frames until the frame that starts at `seconds` (or later) is next.
    void until(double seconds) {
        while (now() + 1e-6 < seconds)
            t.engine.runFrame(TestEngine::kDt);
    }
    // Runs frames for `seconds` from now.
    void wait(double seconds) { until(now() + seconds); }
    // A button release as the screen-button set reports it.
    void press(const std::string& button) { ClickEventManager::CheckGUIClick(button); }

    platform::Object& object(const std::string& name) {
        platform::Object* o = t.scene().findIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    MenuHandler& menu() { return *MenuHandler::mscript_menu; }
    ShowCarIntro& tour() { return *ShowCarIntro::mscript_camControl; }
    CarDisplay& showroom() { return *CarDisplay::mscript_carShow; }
    platform::Transform& camera() { return tour().transform(); }

    // Home when every sliding element of the page is at its home, away when every one is a screen or
    // more from it, moving otherwise.
    PagePlace page(const std::string& name) {
        bool allHome = true, allAway = true;
        for (platform::Object* child : object(name).children()) {
            auto* slide = child->getComponent<MoveUIBase>();
            if (!slide) continue;
            const platform::Vec3 p = child->transform().position();
            const float at = slide->yDir ? p.y : p.x;
            const float off = std::abs(at - slide->_val);
            allHome = allHome && off < 1e-4f;
            allAway = allAway && off > 1.0f - 1e-4f;
        }
        return allHome ? PagePlace::Home : allAway ? PagePlace::Away : PagePlace::Moving;
    }
    // Whether the screen texture of that object is switched on.
    bool shown(const std::string& name) {
        auto* texture = object(name).getComponent<platform::ScreenTexture>();
        return texture && texture->enabled();
    }
    // The last debug line written, or "".
    std::string lastLine() const {
        for (auto e = t.events.rbegin(); e != t.events.rend(); ++e)
            if (e->level == platform::Log::Level::Info) return e->text;
        return "";
    }
    float alpha(const std::string& name) {
        platform::Object& o = object(name);
        if (auto* texture = o.getComponent<platform::ScreenTexture>()) return texture->color.a;
        return o.getComponent<platform::ScreenText>()->color.a;
    }
};
