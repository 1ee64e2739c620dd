/*
 * Checks the developer log level: silent by default, each distinct text written once, and null
 * pointers reported through the wired and missing helpers. A small component that tests its target
 * every frame drives two of the tests, while the others call the log or the free helpers directly.
 * Where TestEngine is used, results are read back from the events it collects.
 */
#include "platform/Engine.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using platform::Log;
using platform::Object;
using platform::Scene;

namespace {

using Line = std::pair<Log::Level, std::string>;

// Uses the object it was given each frame, and does nothing while it has none.
class Needy : public platform::Component {
public:
    Object* target = nullptr;
    // Counts the frames that got past the null check, so tests can tell idle frames from working
    // ones.
    int uses = 0;
    void update() override {
        if (!wired(target, "Needy.target")) return;
        ++uses;
    }
};

std::vector<std::string> developerLines(const TestEngine& t) {
    std::vector<std::string> v;
    for (const LoggedEvent& e : t.events)
        if (e.level == Log::Level::Developer) v.push_back(e.text);
    return v;
}

} // namespace

TEST(DeveloperLog, IsSilentUntilAskedForThenSaysEachLineOnce) {
    Log log;
    std::vector<Line> seen;
    log.setSink([&seen](Log::Level level, const std::string& text) { seen.emplace_back(level, text); });
    EXPECT_FALSE(log.developerLines());
    // Dropped while the lines are off, and not remembered as said: "a" still appears once they are
    // switched on, after "plain".
    log.developer("a");
    log.info("plain");
    log.setDeveloperLines(true);
    for (const char* text : {"a", "a", "b", "a", "b"})
        log.developer(text);
    log.setDeveloperLines(false);
    log.developer("c");
    EXPECT_EQ(seen,
              (std::vector<Line>{
                  {Log::Level::Info, "plain"}, {Log::Level::Developer, "a"}, {Log::Level::Developer, "b"}}));
}

TEST(DeveloperLog, AComponentSaysOnceWhatItLacksAndCarriesOnWhenGivenIt) {
    TestEngine t;
    t.engine.log().setDeveloperLines(true);
    // Filled in by the scene's builder function, so it must not be read until the scene has
    // started; the ASSERT ends the test first if starting fails.
    Needy* needy = nullptr;
    t.engine.scenes().add("Wiring",
                          [&needy](Scene& s) { needy = &s.createObject("Lamp").addComponent<Needy>(); });
    ASSERT_TRUE(t.engine.start("Wiring"));
    t.frames(5);
    // Five frames make five failed checks with the same text, which the log reduces to one line.
    EXPECT_EQ(developerLines(t), (std::vector<std::string>{"Lamp: missing Needy.target"}));
    EXPECT_EQ(needy->uses, 0);

    // Any non-null object will do, so the component's own is used. Both later frames count,
    // showing that earlier failures leave no lasting state.
    needy->target = &needy->object();
    t.frames(2);
    EXPECT_EQ(needy->uses, 2);
    EXPECT_EQ(developerLines(t).size(), 1u);
}

TEST(DeveloperLog, LeavesTheEventLinesAsTheyWereWhenNotAskedFor) {
    TestEngine t;
    t.engine.scenes().add("Wiring", [](Scene& s) { s.createObject("Lamp").addComponent<Needy>(); });
    ASSERT_TRUE(t.engine.start("Wiring"));
    t.frames(3);
    EXPECT_TRUE(developerLines(t).empty());
    EXPECT_FALSE(platform::wired(static_cast<Object*>(nullptr), "anything"));
    EXPECT_TRUE(developerLines(t).empty());
}

TEST(DeveloperLog, CodeOutsideComponentsSaysItThroughTheRunningEngine) {
    TestEngine t;
    t.engine.log().setDeveloperLines(true);
    int value = 3;
    EXPECT_TRUE(platform::wired(&value, "a value"));
    // No log or object is passed in, so the line reaches this engine without an object name in
    // front, even though no scene was started.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(platform::wired(static_cast<int*>(nullptr), "GameConfigs::mee"));
    EXPECT_FALSE(platform::missing("a sound set"));
    EXPECT_EQ(developerLines(t),
              (std::vector<std::string>{"missing GameConfigs::mee", "missing a sound set"}));
}
