/*
 * Runs the boot object's advertisement logic against the engine's simulated networks and checks
 * which network a placement puts on screen and which requests it schedules afterwards. A test sets
 * how long each network takes, starts a scene with the boot object and lets half a second pass, so
 * that the first requests are answered before ShowAd is called. It then closes, clicks or drops
 * the ad through AdNetworks and reads the scheduler, the log and the boot object's fields. The
 * boot object is reached through the static GameConfigs::mee, which is set once the scene has
 * started.
 */
#include "boot/AdOverlay.h"
#include "boot/GameConfigs.h"
#include "platform/ScreenTexture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Seconds until ready, far beyond the length of any test here, so a network given this delay stays
// unready.
constexpr float kNever = 1e9f;

// A scene with only the boot object (no menu load), the simulated networks on.
struct AdTest : ::testing::Test {
    TestEngine t;
    GameConfigs* gc = nullptr;
    // Refers into t's engine, so t has to stay declared above it: members are initialised in this
    // order.
    platform::AdNetworks& ads = t.engine.ads();

    // Networks set to become ready 0.1 s after their request (or never), then 0.5 s of play: the first
    // requests at 0.2 s have come back.
    void open(bool a, bool b, bool c, bool video) {
        // The settings go in before start(), so that the first requests already run with these
        // delays.
        ads.settings.enabled = true;
        ads.settings.readyAfterA = a ? 0.1f : kNever;
        ads.settings.readyAfterB = b ? 0.1f : kNever;
        ads.settings.readyAfterC = c ? 0.1f : kNever;
        ads.settings.readyAfterVideo = video ? 0.1f : kNever;
        start();
        t.seconds(0.5);
    }
    // Also used alone by tests that leave the networks at their default settings. It has to return
    // void, because the ASSERT macros return from the function they stand in.
    void start() {
        t.engine.scenes().add("AdBench", [](platform::Scene& s) { AddBootObject(s, false); });
        ASSERT_TRUE(t.engine.start("AdBench"));
        gc = GameConfigs::mee;
        ASSERT_NE(gc, nullptr);
    }
    // Tells whether at least one such call is waiting, not how many. The name must match the
    // scheduled one exactly, or the answer is simply false.
    bool scheduled(const char* call) { return t.engine.scheduler().isScheduled(gc, call); }
    // The re-requests pending, as letters: "A", "B", "C".
    std::string pending() {
        // The letters are added in a fixed order, so the result can be compared with strings such
        // as "BC" whatever order the calls were scheduled in.
        std::string s;
        if (scheduled("RequestNetworkA")) s += "A";
        if (scheduled("LoadNetworkB")) s += "B";
        if (scheduled("RequestNetworkC")) s += "C";
        return s;
    }
    // Searches what has been logged so far in the test, so a second occurrence of the same line
    // can't be told from the first.
    bool logged(const std::string& line) const { return t.frameOf(platform::Log::Level::Info, line) >= 0; }
};

} // namespace

TEST_F(AdTest, EachPlacementTriesItsNetworksInOrder) {
    struct Row {
        const char* placement;
        bool a, b, c, video;
        const char* shows;   // the network on screen right after the call ("" for none)
        const char* pending; // re-requests scheduled by the call
    };
    // Orders tried: A, B, C, video for menu, levelfail and levelcomplete; C, video, B for
    // levelselection and pause; video, B, C for busselection. Each of A, B and C that is tried is
    // asked for again, whether it was shown or found unready; the video is not. For example,
    // levelselection with only A and B ready misses C, misses the video and shows B, which leaves
    // "BC" pending. A is not tried there, so a row with A alone shows nothing.
    const Row rows[] = {
        {"menu", true, true, true, true, "A", "A"},
        {"menu", false, true, true, true, "B", "AB"},
        {"menu", false, false, true, true, "C", "ABC"},
        {"menu", false, false, false, true, "video", "ABC"},
        {"menu", false, false, false, false, "", "ABC"},
        {"levelfail", true, true, true, true, "A", "A"},
        {"levelfail", false, false, true, false, "C", "ABC"},
        {"levelcomplete", false, true, false, false, "B", "AB"},
        {"levelselection", true, true, true, true, "C", "C"},
        {"levelselection", true, true, false, true, "video", "C"},
        {"levelselection", true, true, false, false, "B", "BC"},
        {"levelselection", true, false, false, false, "", "BC"},
        {"pause", true, true, true, true, "C", "C"},
        {"pause", true, false, false, true, "video", "C"},
        {"pause", true, false, false, false, "", "BC"},
        {"busselection", true, true, true, true, "video", ""},
        {"busselection", true, true, true, false, "B", "B"},
        {"busselection", true, false, true, false, "C", "BC"},
        {"busselection", true, false, false, false, "", "BC"},
        // Names are compared exactly: these take the "menu" path.
        {"Pause", true, false, true, false, "A", "A"},
        {"BusSelection", false, false, true, true, "C", "ABC"},
        {"", false, true, false, false, "B", "AB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.placement) + " shows " + row.shows);
        // Each row runs on an engine of its own.
        TestEngine fresh;
        platform::AdNetworks& n = fresh.engine.ads();
        n.settings.enabled = true;
        n.settings.readyAfterA = row.a ? 0.1f : kNever;
        n.settings.readyAfterB = row.b ? 0.1f : kNever;
        n.settings.readyAfterC = row.c ? 0.1f : kNever;
        n.settings.readyAfterVideo = row.video ? 0.1f : kNever;
        fresh.engine.scenes().add("AdBench", [](platform::Scene& s) { AddBootObject(s, false); });
        ASSERT_TRUE(fresh.engine.start("AdBench"));
        fresh.seconds(0.5);
        // Read after this row's engine has started, since the pointer is static and shared by all
        // engines. The fixture's own engine is not started in this test.
        GameConfigs* boot = GameConfigs::mee;
        ASSERT_NE(boot, nullptr);
        boot->ShowAd(row.placement);
        EXPECT_EQ(n.showingNetwork(), row.shows);
        std::string p;
        // Spelled out here because pending() looks at the fixture's engine, not at this row's.
        if (fresh.engine.scheduler().isScheduled(boot, "RequestNetworkA")) p += "A";
        if (fresh.engine.scheduler().isScheduled(boot, "LoadNetworkB")) p += "B";
        if (fresh.engine.scheduler().isScheduled(boot, "RequestNetworkC")) p += "C";
        EXPECT_EQ(p, row.pending);
        ASSERT_FALSE(boot->placementsAsked.empty());
        // The name is recorded as it was passed, even when it matches no placement and takes the
        // menu path.
        EXPECT_EQ(boot->placementsAsked.back(), row.placement);
    }
}

TEST_F(AdTest, ReRequestsComeAfterTheirDelays) {
    open(false, false, true, false);
    gc->ShowAd("menu"); // C shows; B and C again after 0.3 s, A after 2.5 s
    EXPECT_EQ(ads.showingNetwork(), "C");
    ads.closeShowing();
    // ShowAd ran at 0.5 s, so B and C are due at 0.8 s and A at 3.0 s. This stops at 0.75 s, just
    // before the first two.
    t.seconds(0.25);
    // The ad that was shown is used up, and the next one has not been asked for yet.
    EXPECT_FALSE(ads.c.isReady());
    EXPECT_EQ(pending(), "ABC");
    t.seconds(0.1);
    EXPECT_EQ(pending(), "A");
    t.seconds(0.15);
    EXPECT_TRUE(ads.c.isReady()) << "asked again at 0.3 s, ready 0.1 s later";
    // Now at 3.1 s, just past A's 2.5 s delay.
    t.seconds(2.1);
    EXPECT_EQ(pending(), "");
}

TEST_F(AdTest, NetworkBCallbacksWriteTheirLines) {
    open(false, true, false, false);
    EXPECT_TRUE(logged("Interstitial ad loaded."));
    EXPECT_TRUE(gc->isLoaded);
    gc->ShowAd("menu");
    EXPECT_EQ(ads.showingNetwork(), "B");
    // Showing uses the ad up, so the flag drops at once and not only when the ad closes.
    EXPECT_FALSE(gc->isLoaded);
    EXPECT_TRUE(logged("Interstitial ad logged impression."));
    ads.clickShowing();
    EXPECT_TRUE(logged("Interstitial ad clicked."));
    ads.closeShowing();
    EXPECT_TRUE(logged("Interstitial ad did close."));
    EXPECT_TRUE(gc->didClose);
    // The ad was closed properly, so its end must not be reported as a loss. This check has to
    // stand before the dropped ad below, which does write the line.
    EXPECT_FALSE(logged("Interstitial activity destroyed without being closed first."));

    // The re-request's ad loads, shows and is taken away without being closed.
    t.seconds(0.5);
    // The new request goes out 0.3 s after ShowAd and is answered 0.1 s later, so half a second is
    // enough.
    ASSERT_TRUE(gc->isLoaded);
    // It was true after the first ad closed, so it must have been put back for the new one;
    // otherwise the drop below would look like a closed ad.
    EXPECT_FALSE(gc->didClose);
    gc->ShowAd("menu");
    ads.dropShowing();
    EXPECT_TRUE(logged("Interstitial activity destroyed without being closed first."));
    EXPECT_TRUE(logged("Game should resume."));
}

TEST_F(AdTest, AFailedNetworkBLoadIsOnlyLogged) {
    // open() doesn't touch this setting, so it stays in force for the first load: the request is
    // answered, but with an error.
    ads.settings.failB = true;
    open(false, true, false, false);
    EXPECT_TRUE(logged("Interstitial ad failed to load with error: No fill"));
    EXPECT_FALSE(gc->isLoaded);
    EXPECT_EQ(pending(), "") << "no new load without a placement";
}

TEST_F(AdTest, PauseReRequestAndVideoWaitStandStillWhilePaused) {
    open(false, false, true, false);
    gc->ShowAd("pause");
    EXPECT_EQ(ads.showingNetwork(), "C");
    t.engine.time().timeScale = 0.0f; // the dispatcher pauses right after asking
    ads.closeShowing();
    gc->ShowAd("menu"); // nothing ready but C's next ad: waits for the video
    t.engine.ads().advance(1.0, 0.0);
    // The video becomes ready on the network's side; the game's wait does not look while paused.
    ads.settings.readyAfterVideo = 0.0f;
    ads.video.initialize("1234567", false);
    t.frames(1);
    ASSERT_TRUE(ads.video.isReady(gc->placementId));
    // Frames keep running for three seconds, but at time scale 0 game time stands still, so
    // neither the re-request nor the wait for the video gets any further.
    t.seconds(3.0);
    EXPECT_TRUE(scheduled("RequestNetworkC"));
    EXPECT_FALSE(ads.showing());
    // Both go on from where they stood: the video is on screen within 0.3 s of game time, and the
    // request for C has gone out by 0.4 s.
    t.engine.time().timeScale = 1.0f;
    t.seconds(0.3);
    EXPECT_EQ(ads.showingNetwork(), "video");
    t.seconds(0.1);
    EXPECT_FALSE(scheduled("RequestNetworkC"));
}

// A second ShowAd neither replaces nor delays the re-request of the first: calls scheduled under
// the same name run side by side, each at its own time.
TEST_F(AdTest, TwoMenuPlacementsWithAReadyEachScheduleTheirOwnReRequest) {
    open(true, false, false, false);
    gc->ShowAd("menu"); // at 0.5 s: again at 3.0 s
    EXPECT_EQ(ads.showingNetwork(), "A");
    ads.closeShowing();
    // Asked for directly, past the scheduler, so that A is ready again for the second call while
    // the first re-request is still waiting.
    ads.a.request(gc->ids.networkAAdUnit);
    t.seconds(1.0);
    ASSERT_TRUE(ads.a.isReady());
    gc->ShowAd("menu"); // at 1.5 s: again at 4.0 s
    EXPECT_EQ(ads.showingNetwork(), "A");
    ads.closeShowing();
    t.seconds(1.7); // 3.2 s: the first has run and its ad is back
    EXPECT_TRUE(ads.a.isReady());
    EXPECT_TRUE(scheduled("RequestNetworkA")) << "the second still waits";
    // Now at 4.1 s, past the second re-request.
    t.seconds(0.9);
    EXPECT_FALSE(scheduled("RequestNetworkA"));
}

TEST_F(AdTest, EveryVideoWaitPollsUntilItFindsTheVideo) {
    open(false, false, false, false);
    ads.settings.readyAfterVideo = 30.0f;
    ads.video.initialize("1234567", false); // ready at 30.5 s
    // Other routines may already be running, so the waits are counted as a difference from here.
    const std::size_t before = t.engine.scheduler().routineCount();
    gc->ShowAd("menu");
    gc->ShowAd("menu");
    t.seconds(20.0);
    EXPECT_EQ(t.engine.scheduler().routineCount(), before + 2) << "one wait per call, no time limit";
    // Reaches 30.8 s, just past the moment the video is ready. Only one wait ends, because showing
    // the video uses it up before the other wait can take it.
    t.seconds(10.3);
    EXPECT_EQ(ads.showingNetwork(), "video") << "the first wait to look shows it";
    EXPECT_EQ(t.engine.scheduler().routineCount(), before + 1);
    ads.closeShowing();
    // The next video takes another 30 s; the extra 0.3 s gives the remaining wait time to notice
    // it.
    t.seconds(30.3);
    EXPECT_EQ(ads.showingNetwork(), "video") << "the other wait shows the next video";
    EXPECT_EQ(t.engine.scheduler().routineCount(), before);
}

TEST_F(AdTest, NetworksOffNeverShow) {
    // start() is used instead of open(), which would switch the networks on.
    start();
    t.seconds(0.5);
    for (const char* placement : {"menu", "pause", "busselection"})
        gc->ShowAd(placement);
    // Longer than the longest re-request delay of 2.5 s, so the repeated requests have had their
    // turn as well.
    t.seconds(3.0);
    EXPECT_FALSE(ads.showing());
    EXPECT_FALSE(ads.a.isReady() || ads.c.isReady() || gc->isLoaded || ads.video.isReady("video"));
}

TEST_F(AdTest, TheOverlayBlocksButtonsBehindItUntilClosed) {
    ads.settings.enabled = true;
    ads.settings.readyAfterA = 0.1f;
    t.engine.scenes().add("AdBench", [](platform::Scene& s) {
        AddBootObject(s, false);
        AddScreenButtonSet(s);
        AddButton(s, "Btn_MoreGames", "More", platform::Vec3(0.4f, 0.4f, 5.0f), 200, 100);
    });
    ASSERT_TRUE(t.engine.start("AdBench"));
    gc = GameConfigs::mee;
    t.seconds(0.5);
    // Puts the touches straight into the engine's input for exactly one frame. beginFrame comes
    // first, to open the new frame before its touches are set.
    auto frame = [&](std::vector<platform::Touch> touches) {
        t.engine.input().beginFrame();
        t.engine.input().touches = std::move(touches);
        t.engine.runFrame(TestEngine::kDt);
    };
    // A tap needs a frame for each phase, and an empty one after it so that the finger is gone
    // before the next tap.
    auto tap = [&](platform::Vec2 at) {
        frame({platform::Touch{0, at, {0, 0}, platform::TouchPhase::Began}});
        frame({platform::Touch{0, at, {0, 0}, platform::TouchPhase::Ended}});
        frame({});
    };
    // The middle of the button: its corner is at 0.4 of the 1280x800 screen and it is 200x100
    // pixels, which gives (612, 370).
    const platform::Vec2 behind{0.4f * 1280 + 100, 0.4f * 800 + 50};
    gc->ShowAd("menu");
    // Gives the overlay a frame to pick up the ad that has just been shown.
    t.frames(1);
    auto* overlay = t.scene().find("GameConfigs")->getComponent<AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->shown());
    EXPECT_TRUE(logged("advertisement shown (network A)"));
    tap(behind);
    EXPECT_FALSE(logged("Moregames...")) << "the button behind the advertisement took the tap";
    EXPECT_TRUE(overlay->shown()) << "a tap on the advertisement itself leaves it";
    tap({1280 - 16 - 48, 800 - 16 - 48}); // the close button, top right
    EXPECT_FALSE(overlay->shown());
    EXPECT_TRUE(logged("advertisement closed"));
    // The same spot as before now reaches the button, which shows that the first tap was stopped
    // by the overlay and had not simply missed.
    tap(behind);
    EXPECT_TRUE(logged("Moregames..."));
}

TEST_F(AdTest, TheOverlayClosesItselfAfterAFewSecondsEvenWhilePaused) {
    open(true, false, false, false);
    ads.settings.closeAfter = 2.0f;
    gc->ShowAd("menu");
    t.engine.time().timeScale = 0.0f;
    // At time scale 0 the two seconds can only be counted in real time. The ad is checked at 1.9 s
    // and again at 2.1 s.
    t.seconds(1.9);
    EXPECT_TRUE(ads.showing());
    t.seconds(0.2);
    EXPECT_FALSE(ads.showing());
}

TEST_F(AdTest, MoreGamesOpensTheStoreAddress) {
    start();
    gc->ShowMoreGames();
    EXPECT_TRUE(logged("open link: https://play.google.com/store/apps/developer?id=Tarmac+Games"));
}

TEST_F(AdTest, DestroyingTheBootObjectDisposesItsAdAndSaysSo) {
    open(false, true, false, false);
    // This copy keeps the ad alive after the boot object has gone, so its state can still be read.
    std::shared_ptr<platform::AdInterstitialB> ad = gc->interstitialAd;
    ASSERT_NE(ad, nullptr);
    gc->object().destroy();
    // Destruction is given a frame to go through before its effects are checked.
    t.frames(1);
    EXPECT_TRUE(ad->disposed());
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_TRUE(logged("InterstitialAdTest was destroyed!"));
    EXPECT_EQ(GameConfigs::mee, nullptr);
}
