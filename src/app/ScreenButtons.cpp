#include "app/ScreenButtons.h"

#include "gui/ClickEventManager.h"
#include "platform/Engine.h"
#include "platform/ScreenTexture.h"
#include "state/ObjectNames.h"

platform::ScreenTexture* findScreenButton(platform::Engine& engine, const std::string& name) {
    const platform::Input& in = engine.input();
    platform::ScreenTexture* best = nullptr;
    for (auto* t : engine.scene().componentsOfType<platform::ScreenTexture>()) {
        if (t->object().name() != name || !t->enabled() || t->color.a <= 0.0f) continue;
        platform::Rect r = t->screenRect(in.screenWidth, in.screenHeight);
        bool onScreen = r.width > 0 && r.height > 0 && r.x < in.screenWidth && r.y < in.screenHeight &&
                        r.x + r.width > 0 && r.y + r.height > 0;
        if (!onScreen) continue;
        if (!best || t->layerOrder() > best->layerOrder()) best = t;
    }
    return best;
}

void pauseOnEscape(platform::Engine& engine) {
    if (!engine.input().keyDown("Escape")) return;
    for (const std::string& name : {ObjectNames::Btn_Pause, ObjectNames::Btn_PauseStunt})
        // A scene loaded at the end of the last frame has not started: its level controller's start would
        // hide the pause page again and leave the game paused with nothing to resume it. The press is
        // dropped.
        if (platform::ScreenTexture* button = findScreenButton(engine, name); button && button->started()) {
            ClickEventManager::CheckGUIClick(name);
            return;
        }
}
