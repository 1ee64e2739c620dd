#include "boot/GameConfigs.h"

#include "platform/Engine.h"
#include "state/GameSaveData.h"
#include "state/SceneNames.h"

void GameConfigs::onCreate() {
    // The last boot object created wins.
    mee = this;
    object().keepAcrossLoads();
}

void GameConfigs::onStart() {
    invoke("RequestAd", 0.2f, [this] { RequestAd(); });
    if (mb_loadMenu) invoke("LoadMenu", 1.0f, [this] { LoadMenu(); });
    platform::PreferenceStore& prefs = engine().prefs();
    if (!prefs.hasKey(kFirstTimeKey)) prefs.setInt(kFirstTimeKey, 1);
}

void GameConfigs::onDestroy() {
    interstitialAd = nullptr;
    engine().log().info("InterstitialAdTest was destroyed!");
    if (mee == this) mee = nullptr;
}

void GameConfigs::LoadMenu() {
    engine().scenes().load(SceneNames::MainMenu);
}

void GameConfigs::RequestAd() {}

void GameConfigs::ShowAd(const std::string& placement) {
    placementsAsked.push_back(placement);
}

void GameConfigs::ShowMoreGames() {}
