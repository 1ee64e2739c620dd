#pragma once

#include "platform/Component.h"

#include <string>
#include <vector>

// The boot object: lives for the whole run, loads the main menu one second after launch and owns the
// advertising placements.
class GameConfigs : public platform::Component {
public:
    static inline GameConfigs* mee = nullptr;

    // Advertising state.
    void* interstitialAd = nullptr;
    bool isLoaded = false;
    bool didClose = false;
    std::string placementId = "rewardedVideo";

    // Load the main menu a second after start-up (off when a test run starts straight in another scene).
    bool mb_loadMenu = true;

    // Every placement asked for, in order (a diagnostic the runner and tests read).
    std::vector<std::string> placementsAsked;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Loads "MainMenu" at once, without the loading screen.
    void LoadMenu();
    // Asks the advertising networks for their first ads.
    void RequestAd();
    // Shows at most one ad for the placement.
    void ShowAd(const std::string& placement);
    // Opens the maker's page in the app store.
    void ShowMoreGames();
};
