/*
 * Applies the player's settings at boot, starts advertising networks and decides which network
 * answers a placement. ShowAd() maps the placement's name to one of three orders of preference;
 * the chosen one goes through the networks, asks one to show and schedules new requests through
 * later(). Network B reports back through callbacks that set isLoaded and didClose, which they
 * reach through the static mee.
 */
#include "boot/GameConfigs.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "state/GameSaveData.h"
#include "state/GameSettings.h"
#include "state/SceneNames.h"

void GameConfigs::onCreate() {
    // The last boot object created wins.
    mee = this;
    // The delayed calls from onStart() and the ad state belong to this object, and both are still
    // needed after the main menu has replaced the boot scene.
    object().keepAcrossLoads();
    // The player's settings hold from the first frame.
    GameSettings::current = GameSettings::Load(engine().prefs(), engine().log());
    GameSettings::current.Apply(engine());
    // This scene may not be the engine's running one yet.
    if (platform::Object* readout = scene().findIncludingInactive(GameSettings::kFpsReadout))
        readout->setActive(GameSettings::current.showFps);
    platform::AdNetworks& ads = engine().ads();
    if (!ads.b.initialized()) ads.b.initialize();
    ads.c.init(ids.networkCAppKey, {"interstitial"});
}

void GameConfigs::onStart() {
    engine().ads().c.validateIntegration();
    // The ad requests go out at 0.2 s, ahead of the menu load at 1 s.
    invoke("RequestAd", 0.2f, [this] { RequestAd(); });
    if (mb_loadMenu) invoke("LoadMenu", 1.0f, [this] { LoadMenu(); });
    platform::PreferenceStore& prefs = engine().prefs();
    // Written only when the key is absent, so a value stored by an earlier run stays as it is.
    if (!prefs.hasKey(kFirstTimeKey)) prefs.setInt(kFirstTimeKey, 1);
}

void GameConfigs::onDestroy() {
    if (interstitialAd) interstitialAd->dispose();
    interstitialAd = nullptr;
    engine().log().info("InterstitialAdTest was destroyed!");
    // Cleared only while it still points here: a boot object created later has already put itself
    // in mee, and its reference must survive this one's end.
    if (mee == this) mee = nullptr;
}

void GameConfigs::LoadMenu() {
    engine().scenes().load(SceneNames::MainMenu);
}

void GameConfigs::RequestAd() {
    RequestNetworkA();
    RequestNetworkC();
    LoadNetworkB();
}

// Turns a Call value into a delayed invoke on this object, so the methods that show an ad can line
// up the next one without waiting.
void GameConfigs::later(Call call, float delay) {
    switch (call) {
    case Call::RequestNetworkA:
        invoke("RequestNetworkA", delay, [this] { RequestNetworkA(); });
        break;
    case Call::LoadNetworkB:
        invoke("LoadNetworkB", delay, [this] { LoadNetworkB(); });
        break;
    case Call::RequestNetworkC:
        invoke("RequestNetworkC", delay, [this] { RequestNetworkC(); });
        break;
    }
}

void GameConfigs::RequestNetworkA() {
    engine().ads().a.request(ids.networkAAdUnit);
}

void GameConfigs::ShowNetworkA() {
    engine().ads().a.show();
}

void GameConfigs::LoadNetworkB() {
    interstitialAd = engine().ads().b.createInterstitial(ids.networkBPlacement);
    // The callbacks reach this object through the class-wide reference: the ad may outlive it.
    platform::AdInterstitialB::Callbacks& cb = interstitialAd->callbacks;
    cb.loaded = [] {
        if (!mee) return;
        mee->engine().log().info("Interstitial ad loaded.");
        // isLoaded is what lets ShowNetworkB() through; didClose starts afresh, since it describes
        // the ad now loaded.
        mee->isLoaded = true;
        mee->didClose = false;
    };
    cb.failedToLoad = [](const std::string& error) {
        if (mee) mee->engine().log().info("Interstitial ad failed to load with error: " + error);
    };
    cb.impression = [] {
        if (mee) mee->engine().log().info("Interstitial ad logged impression.");
    };
    cb.clicked = [] {
        if (mee) mee->engine().log().info("Interstitial ad clicked.");
    };
    cb.closed = [] {
        if (!mee) return;
        mee->engine().log().info("Interstitial ad did close.");
        mee->didClose = true;
        if (mee->interstitialAd) mee->interstitialAd->dispose();
    };
    cb.activityDestroyed = [] {
        // didClose separates the two ways an ad can end: after a normal close there is nothing
        // left to report here.
        if (!mee || mee->didClose) return;
        mee->engine().log().info("Interstitial activity destroyed without being closed first.");
        mee->engine().log().info("Game should resume.");
    };
    // Comes last, so every callback is in place before the network can answer.
    interstitialAd->load();
}

// One load allows one show: the loaded callback sets isLoaded and this method clears it, so
// another call before the next load does nothing.
void GameConfigs::ShowNetworkB() {
    if (!isLoaded) return;
    if (interstitialAd) interstitialAd->show();
    isLoaded = false;
}

void GameConfigs::RequestNetworkC() {
    engine().ads().c.load();
}

void GameConfigs::ShowNetworkC() {
    engine().ads().c.show();
}

// The waiting happens in the routine, not in the caller. If the video is ready at the first check,
// it is shown without a 0.25 s pause.
void GameConfigs::ShowVideoAd() {
    startRoutine(ShowAdWhenReady());
}

platform::Routine GameConfigs::ShowAdWhenReady() {
    while (!engine().ads().video.isReady(placementId))
        co_await platform::WaitForSeconds{0.25f};
    platform::VideoAdNetwork& video = engine().ads().video;
    // Being ready is not taken as enough: if the network says the placement cannot be shown, the
    // routine ends without an ad and does not try again.
    if (video.isShowable(placementId)) video.show(placementId);
}

// The placement is recorded before the choice, so the list also holds requests that led to no ad.
// A name other than the three tested here gets the menu order.
void GameConfigs::ShowAd(const std::string& placement) {
    placementsAsked.push_back(placement);
    if (placement == "levelselection" || placement == "pause")
        ShowSelectionLike();
    else if (placement == "busselection")
        ShowBusSelection();
    else
        ShowMenuLike();
}

void GameConfigs::ShowMenuLike() {
    platform::AdNetworks& ads = engine().ads();
    if (ads.a.isReady()) {
        ShowNetworkA();
        later(Call::RequestNetworkA, 2.5f);
        return;
    }
    if (interstitialAd && interstitialAd->isLoaded()) {
        ShowNetworkB();
        later(Call::LoadNetworkB, 0.3f);
    } else if (ads.c.isReady()) {
        ShowNetworkC();
        later(Call::LoadNetworkB, 0.3f);
        later(Call::RequestNetworkC, 0.3f);
    } else {
        // Reached when A, B and C all have nothing. Readiness is not tested here because the
        // routine polls for it, so the video may appear well after this call.
        ShowVideoAd();
        later(Call::LoadNetworkB, 0.3f);
        later(Call::RequestNetworkC, 0.3f);
    }
    // A was not ready at the top, but it is asked again here, so no request is scheduled if an ad
    // has arrived in between.
    if (!ads.a.isReady()) later(Call::RequestNetworkA, 2.5f);
}

// The order is C, video, then B; A is not consulted. B needs no test here, since ShowNetworkB()
// returns at once when nothing is loaded.
void GameConfigs::ShowSelectionLike() {
    platform::AdNetworks& ads = engine().ads();
    if (ads.c.isReady()) {
        ShowNetworkC();
        later(Call::RequestNetworkC, 0.3f);
    } else if (ads.video.isReady(placementId)) {
        ShowVideoAd();
        later(Call::RequestNetworkC, 0.3f);
    } else {
        ShowNetworkB();
        later(Call::LoadNetworkB, 0.3f);
        later(Call::RequestNetworkC, 0.3f);
    }
}

// The order is video, B, then C. When C's turn comes B was found without an ad, so both are
// requested again.
void GameConfigs::ShowBusSelection() {
    platform::AdNetworks& ads = engine().ads();
    if (ads.video.isReady(placementId)) {
        ShowVideoAd();
    } else if (interstitialAd && interstitialAd->isLoaded()) {
        ShowNetworkB();
        later(Call::LoadNetworkB, 0.3f);
    } else {
        ShowNetworkC();
        later(Call::RequestNetworkC, 0.3f);
        later(Call::LoadNetworkB, 0.3f);
    }
}

void GameConfigs::ShowMoreGames() {
    engine().links().open(ids.storeAddress);
}

// A network already initialised is left alone, so starting this component a second time does not
// initialise it again.
void VideoAdInit::onStart() {
    platform::VideoAdNetwork& video = engine().ads().video;
    if (video.isSupported() && !video.isInitialized()) video.initialize(gameId, mb_testMode);
}
