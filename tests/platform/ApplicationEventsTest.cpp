/*
 * Checks that quit and background notices reach components on active objects, started or not, and
 * pass over those on inactive ones. Each listener records the call and writes a preference, and
 * the tests read the file again straight after the notice, so the flush must have happened before
 * the notify call returned.
 */
#include "platform/PreferenceStore.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

// Writes what it hears into the preference store, so the tests can see both the call and the flush.
struct Listener : platform::Component {
    std::vector<std::string> heard;
    void onApplicationQuit() override {
        heard.push_back("quit");
        engine().prefs().setInt("quit", 1);
    }
    void onApplicationPause(bool paused) override {
        heard.push_back(paused ? "background" : "foreground");
        engine().prefs().setInt(paused ? "background" : "foreground", 1);
    }
};

struct AppEvents : ::testing::Test {
    TestEngine t;
    Listener* live = nullptr;
    Listener* asleep = nullptr;
    Listener* unstarted = nullptr;
    void SetUp() override {
        t.engine.scenes().add("Events", [this](platform::Scene& s) {
            live = &s.createObject("Live").addComponent<Listener>();
            platform::Object& hidden = s.createObject("Hidden");
            asleep = &hidden.addComponent<Listener>();
            // Switched off while the scene is still being built.
            hidden.setActive(false);
        });
        ASSERT_TRUE(t.engine.start("Events"));
        t.frames(1);
    }
    int onDisk(const std::string& key) {
        // A second store on the same file sees what has been written to disk, not what the
        // engine's own store still holds in memory.
        platform::PreferenceStore reread(t.dir.path / "prefs.txt", [](const std::string&) {});
        return reread.getInt(key);
    }
};

} // namespace

TEST_F(AppEvents, QuitReachesEveryLiveComponentAndIsOnDiskAtOnce) {
    t.engine.notifyQuit();
    EXPECT_EQ(live->heard, (std::vector<std::string>{"quit"}));
    EXPECT_TRUE(asleep->heard.empty());
    EXPECT_EQ(onDisk("quit"), 1);
}

TEST_F(AppEvents, BackgroundAndForegroundCarryTheirFlag) {
    t.engine.notifyBackground(true);
    EXPECT_EQ(onDisk("background"), 1);
    t.engine.notifyBackground(false);
    EXPECT_EQ(onDisk("foreground"), 1);
    EXPECT_EQ(live->heard, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(AppEvents, ComponentsNotYetStartedHearItToo) {
    platform::Object& late = t.scene().createObject("Late");
    // No frame runs between adding the component and the notice.
    unstarted = &late.addComponent<Listener>();
    t.engine.notifyQuit();
    EXPECT_EQ(unstarted->heard, (std::vector<std::string>{"quit"}));
}
