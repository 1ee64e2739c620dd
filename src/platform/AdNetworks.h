#pragma once

#include "platform/Log.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// How the simulated advertising networks behave. Off means nothing ever becomes ready and nothing shows.
struct AdSettings {
    bool enabled = false;
    // Game seconds from a request (or initialisation, for the video network) until an ad is ready.
    float readyAfterA = 1.0f;
    float readyAfterB = 1.0f;
    float readyAfterC = 1.0f;
    float readyAfterVideo = 1.0f;
    // A network that fails to load never becomes ready (network B reports the failure).
    bool failA = false;
    bool failB = false;
    bool failC = false;
    bool failVideo = false;
    // Real seconds after which a shown advertisement closes itself.
    float closeAfter = 5.0f;
};

// A countdown on game time towards a ready ad.
struct AdLoad {
    bool loading = false;
    bool ready = false;
    double left = 0.0;
    void start(float seconds) {
        loading = true;
        ready = false;
        left = seconds;
    }
    // True on the step the ad became ready.
    bool advance(double dt, bool fails);
};

class AdNetworks;

// Network A: interstitials requested by an ad-unit identifier.
class AdNetworkA {
public:
    explicit AdNetworkA(AdNetworks& owner) : owner_(owner) {}
    void request(const std::string& adUnit);
    bool isReady() const { return load_.ready; }
    void show();

private:
    friend class AdNetworks;
    AdNetworks& owner_;
    AdLoad load_;
};

// Network B: one interstitial object with event callbacks.
class AdInterstitialB : public std::enable_shared_from_this<AdInterstitialB> {
public:
    struct Callbacks {
        std::function<void()> loaded;
        std::function<void(const std::string& error)> failedToLoad;
        std::function<void()> impression;
        std::function<void()> clicked;
        std::function<void()> closed;
        std::function<void()> activityDestroyed;
    };
    AdInterstitialB(AdNetworks& owner, std::string placementId)
        : owner_(owner), placementId_(std::move(placementId)) {}
    Callbacks callbacks;
    const std::string& placementId() const { return placementId_; }
    void load();
    // Holds a valid loaded ad (not shown, not disposed).
    bool isLoaded() const { return !disposed_ && load_.ready; }
    void show();
    void dispose() { disposed_ = true; }
    bool disposed() const { return disposed_; }

private:
    friend class AdNetworks;
    AdNetworks& owner_;
    std::string placementId_;
    AdLoad load_;
    bool disposed_ = false;
};

class AdNetworkB {
public:
    explicit AdNetworkB(AdNetworks& owner) : owner_(owner) {}
    bool initialized() const { return initialized_; }
    void initialize() { initialized_ = true; }
    std::shared_ptr<AdInterstitialB> createInterstitial(const std::string& placementId);

private:
    friend class AdNetworks;
    friend class AdInterstitialB;
    AdNetworks& owner_;
    bool initialized_ = false;
    // Only while someone holds them: an ad the game forgot and that is not on screen is gone.
    std::vector<std::weak_ptr<AdInterstitialB>> ads_;
};

// Network C: interstitials after initialisation with an app key.
class AdNetworkC {
public:
    explicit AdNetworkC(AdNetworks& owner) : owner_(owner) {}
    void init(const std::string& appKey, const std::vector<std::string>& adUnits);
    bool initialized() const { return initialized_; }
    // A diagnostic: true when initialised with a key and the interstitial unit.
    bool validateIntegration() const;
    void load();
    bool isReady() const { return load_.ready; }
    void show();

private:
    friend class AdNetworks;
    AdNetworks& owner_;
    bool initialized_ = false;
    std::string appKey_;
    std::vector<std::string> units_;
    AdLoad load_;
};

// The video network: video ads by placement; a shown placement loads its next video by itself.
class VideoAdNetwork {
public:
    explicit VideoAdNetwork(AdNetworks& owner) : owner_(owner) {}
    bool isSupported() const { return true; }
    bool isInitialized() const { return initialized_; }
    void initialize(const std::string& gameId, bool testMode);
    bool testMode() const { return testMode_; }
    bool isReady(const std::string& placement) const;
    // Showable ad content for the placement (a ready video).
    bool isShowable(const std::string& placement) const { return isReady(placement); }
    void show(const std::string& placement);

private:
    friend class AdNetworks;
    AdNetworks& owner_;
    bool initialized_ = false;
    bool testMode_ = false;
    AdLoad load_;
};

// The simulated networks, advanced by the engine each frame; at most one advertisement shows at a time.
class AdNetworks {
public:
    explicit AdNetworks(const Log& log) : log_(log) {}

    AdSettings settings;
    AdNetworkA a{*this};
    AdNetworkB b{*this};
    AdNetworkC c{*this};
    VideoAdNetwork video{*this};

    // Game time moves the loads; real time moves a shown advertisement towards closing itself.
    void advance(double gameDelta, double realDelta);

    bool showing() const { return !showingNetwork_.empty(); }
    // "A", "B", "C" or "video" while an advertisement shows; empty otherwise.
    const std::string& showingNetwork() const { return showingNetwork_; }
    // The player closes the advertisement (nothing when none shows).
    void closeShowing();
    // The player taps the advertisement itself.
    void clickShowing();
    // The system takes the advertisement away without the player closing it.
    void dropShowing();

private:
    friend class AdNetworkA;
    friend class AdInterstitialB;
    friend class AdNetworkC;
    friend class VideoAdNetwork;

    bool beginShow(const std::string& network, std::shared_ptr<AdInterstitialB> ad = nullptr);

    const Log& log_;
    std::string showingNetwork_;
    std::shared_ptr<AdInterstitialB> showingB_;
    double showLeft_ = 0.0;
};

} // namespace platform
