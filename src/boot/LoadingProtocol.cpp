/*
 * Stores the target first and then asks for the loading scene, whose components read it when they
 * start; without a current engine only the target is stored.
 */
#include "boot/LoadingProtocol.h"

#include "platform/Engine.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"

void LoadThroughLoadingScreen(const std::string& scene) {
    StaticVariables::sv_LoadScene = scene;
    if (platform::Engine* engine = platform::Engine::current())
        engine->scenes().load(SceneNames::LoadingScene);
}
