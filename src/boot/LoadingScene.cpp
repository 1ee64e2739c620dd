/*
 * Holds the loading screen until the scene named in sv_LoadScene is available, then switches to
 * it. onStart() checks that the target exists, update() polls its availability, and the LoadGame()
 * routine does the load after its delay.
 */
#include "boot/LoadingScene.h"

#include "platform/Engine.h"
#include "state/StaticVariables.h"

void LoadingScene::onStart() {
    // Returns the clock to normal speed, in case the scene before this one left it paused or
    // slowed.
    engine().time().timeScale = 1.0f;
    GuiTextureSizer(_loadingScreen);
    // A target that does not exist can never load: say so once, and stay on the loading screen.
    const auto& target = StaticVariables::sv_LoadScene;
    targetKnown_ = target && engine().scenes().has(*target);
    if (!targetKnown_)
        engine().log().error(target ? "loading screen: no scene named \"" + *target + "\" to load"
                                    : "loading screen: no target scene was set");
}

void LoadingScene::onScreenResize() {
    GuiTextureSizer(_loadingScreen);
}

void LoadingScene::update() {
    // Also guards the dereference below: targetKnown_ is true only if sv_LoadScene held a value at
    // start.
    if (!targetKnown_) return;
    if (engine().scenes().availability(*StaticVariables::sv_LoadScene) == 1.0f) startRoutine(LoadGame(0.5f));
}

platform::Routine LoadingScene::LoadGame(float time) {
    co_await platform::WaitForSeconds{time};
    // Read again after the wait, so the scene loaded is the one named at that moment, and a target
    // cleared meanwhile loads nothing.
    if (StaticVariables::sv_LoadScene) engine().scenes().load(*StaticVariables::sv_LoadScene);
}

void LoadingScene::GuiTextureSizer(platform::ScreenTexture* texture) {
    if (!texture || !texture->texture) return;
    const platform::Input& input = engine().input();
    if (input.screenWidth <= 0 || input.screenHeight <= 0) return;
    texture->pixelInset =
        platform::Rect{0, 0, static_cast<float>(input.screenWidth), static_cast<float>(input.screenHeight)};
}
