/*
 * Simulates four ad networks that share one screen. Loading is a countdown on game time, moved on
 * by the central advance; showing has to pass beginShow, which refuses while ads are off or
 * another one is up. A shown ad counts down on real time and then closes itself, unless it is
 * closed or dropped earlier. Network B alone reports back through callbacks, so its object is held
 * while on screen.
 */
#include "platform/AdNetworks.h"

#include <algorithm>

namespace platform {

bool AdLoad::advance(double dt, bool fails) {
    if (!loading) return false;
    left -= dt;
    // The tolerance absorbs rounding: ten steps of 0.1 from 1.0 leave about 1.4e-16 rather than
    // zero, which would otherwise cost another step. The result is true when loading ends, also on
    // a failure, so the caller looks at ready to tell the two apart.
    if (left > 1e-9) return false;
    loading = false;
    ready = !fails;
    return true;
}

void AdNetworkA::request(const std::string& adUnit) {
    if (!owner_.settings.enabled || adUnit.empty() || load_.ready) return;
    load_.start(owner_.settings.readyAfterA);
}

void AdNetworkA::show() {
    // beginShow comes last in the test, so a refused show leaves the ad ready for another try.
    if (!load_.ready || !owner_.beginShow("A")) return;
    load_.ready = false;
}

void AdInterstitialB::load() {
    if (!owner_.settings.enabled || disposed_ || !owner_.b.initialized()) return;
    load_.start(owner_.settings.readyAfterB);
}

void AdInterstitialB::show() {
    if (!isLoaded()) return;
    // Keep the object while the ad shows: the game may forget it meanwhile.
    if (!owner_.beginShow("B", shared_from_this())) return;
    // Cleared before the callback, so the impression handler already sees the ad as spent and may
    // load it again.
    load_.ready = false;
    if (callbacks.impression) callbacks.impression();
}

std::shared_ptr<AdInterstitialB> AdNetworkB::createInterstitial(const std::string& placementId) {
    auto ad = std::make_shared<AdInterstitialB>(owner_, placementId);
    // Kept as a weak pointer, so the caller has to hold the returned one or the ad disappears
    // before it loads.
    ads_.push_back(ad);
    return ad;
}

void AdNetworkC::init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    appKey_ = appKey;
    units_ = adUnits;
    initialized_ = !appKey.empty();
}

bool AdNetworkC::validateIntegration() const {
    const bool ok = initialized_ && std::find(units_.begin(), units_.end(), "interstitial") != units_.end();
    owner_.log_.info(ok ? "network C integration valid" : "network C integration incomplete");
    return ok;
}

void AdNetworkC::load() {
    if (!owner_.settings.enabled || !initialized_ || load_.ready) return;
    load_.start(owner_.settings.readyAfterC);
}

void AdNetworkC::show() {
    if (!load_.ready || !owner_.beginShow("C")) return;
    load_.ready = false;
}

void VideoAdNetwork::initialize(const std::string& gameId, bool testMode) {
    if (gameId.empty()) return;
    initialized_ = true;
    testMode_ = testMode;
    if (owner_.settings.enabled) load_.start(owner_.settings.readyAfterVideo);
}

bool VideoAdNetwork::isReady(const std::string& placement) const {
    return initialized_ && !placement.empty() && load_.ready;
}

void VideoAdNetwork::show(const std::string& placement) {
    if (!isReady(placement) || !owner_.beginShow("video")) return;
    load_.start(owner_.settings.readyAfterVideo);
}

bool AdNetworks::beginShow(const std::string& network, std::shared_ptr<AdInterstitialB> ad) {
    if (!settings.enabled || showing()) return false;
    showingNetwork_ = network;
    showingB_ = std::move(ad);
    showLeft_ = settings.closeAfter;
    return true;
}

void AdNetworks::closeShowing() {
    if (!showing()) return;
    // The state is emptied before the callbacks run, so a handler can show another ad at once. The
    // local pointer keeps this one alive until both have run.
    showingNetwork_.clear();
    std::shared_ptr<AdInterstitialB> ad = std::move(showingB_);
    if (ad && ad->callbacks.closed) ad->callbacks.closed();
    if (ad && ad->callbacks.activityDestroyed) ad->callbacks.activityDestroyed();
}

void AdNetworks::clickShowing() {
    if (showingB_ && showingB_->callbacks.clicked) showingB_->callbacks.clicked();
}

void AdNetworks::dropShowing() {
    if (!showing()) return;
    showingNetwork_.clear();
    std::shared_ptr<AdInterstitialB> ad = std::move(showingB_);
    if (ad && ad->callbacks.activityDestroyed) ad->callbacks.activityDestroyed();
}

void AdNetworks::advance(double gameDelta, double realDelta) {
    a.load_.advance(gameDelta, settings.failA);
    c.load_.advance(gameDelta, settings.failC);
    video.load_.advance(gameDelta, settings.failVideo);
    // Forgotten and disposed interstitials go; one look at each also tells whether any is still loading.
    // Only one still loading can finish (and call back): most frames none is, and none is copied.
    bool anyLoading = false;
    std::erase_if(b.ads_, [&anyLoading](const auto& weak) {
        const auto ad = weak.lock();
        if (!ad || ad->disposed_) return true;
        anyLoading = anyLoading || ad->load_.loading;
        return false;
    });
    // Callbacks may create new interstitials: walk a copy.
    if (anyLoading) {
        std::vector<std::shared_ptr<AdInterstitialB>> ads;
        for (const auto& weak : b.ads_)
            ads.push_back(weak.lock());
        for (const auto& ad : ads) {
            // Disposal is checked again because an earlier ad's callback may have disposed of this
            // one; the copied pointers keep the objects alive throughout.
            if (!ad || ad->disposed_ || !ad->load_.advance(gameDelta, settings.failB)) continue;
            if (ad->load_.ready) {
                if (ad->callbacks.loaded) ad->callbacks.loaded();
            } else if (ad->callbacks.failedToLoad) {
                ad->callbacks.failedToLoad("No fill");
            }
        }
    }
    if (showing()) {
        // An ad shown from a loaded callback above already loses this frame's time: 5 s with a
        // 0.02 s frame leaves 4.98 s.
        showLeft_ -= realDelta;
        if (showLeft_ <= 1e-9) closeShowing();
    }
}

} // namespace platform
