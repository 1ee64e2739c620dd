#pragma once

#include "platform/AdNetworks.h"
#include "platform/Component.h"
#include "platform/Routine.h"

#include <memory>
#include <string>
#include <vector>

// The advertising identifiers and the maker's store address (sample values).
struct AdIdentifiers {
    std::string networkAAdUnit = "ca-app-pub-0000000000000000/0000000000";
    std::string networkBPlacement = "1234567890123456_1234567890123456";
    std::string networkCAppKey = "8545d445";
    std::string videoPlacement = "video";
    std::string videoGameId = "1234567";
    std::string storeAddress = "https://play.google.com/store/apps/developer?id=Tarmac+Games";
};

// The boot object: lives for the whole run, loads the main menu one second after launch and owns the
// advertising placements.
class GameConfigs : public platform::Component {
public:
    static inline GameConfigs* mee = nullptr;

    AdIdentifiers ids;

    // Advertising state.
    std::shared_ptr<platform::AdInterstitialB> interstitialAd;
    bool isLoaded = false;
    bool didClose = false;
    std::string placementId = ids.videoPlacement;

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

    void RequestNetworkA();
    void ShowNetworkA();
    void LoadNetworkB();
    void ShowNetworkB();
    void RequestNetworkC();
    void ShowNetworkC();
    // Starts its own ShowAdWhenReady routine.
    void ShowVideoAd();

private:
    // Asks every 0.25 s, with no time limit, until the video is ready; then shows it once.
    platform::Routine ShowAdWhenReady();
    void ShowMenuLike();
    void ShowSelectionLike();
    void ShowBusSelection();
    enum class Call { RequestNetworkA, LoadNetworkB, RequestNetworkC };
    // Schedules the named re-request on this object.
    void later(Call call, float delay);
};

// Initialises the video network when it starts, if the device supports it and it is not yet initialised.
class VideoAdInit : public platform::Component {
public:
    std::string gameId = AdIdentifiers{}.videoGameId;
    bool mb_testMode = false;
    void onStart() override;
};
