/*
 * Checks how the stored driving distance unlocks cars and what the garage tells the player about
 * it. LockCheck reads the total when the scene starts and writes a mark for each car reached;
 * UnlockText reads the marks whenever a car is shown and lays out the caption;
 * DisplayDrivenDistance shows the total itself. The tests therefore store their preferences first,
 * start a scene, and then look at marks and texts. UnlockText is reached through a static pointer
 * that its first instance sets.
 */
#include "platform/Format.h"
#include "state/CarUnlocks.h"
#include "state/DisplayDrivenDistance.h"
#include "state/DrivenDistance.h"
#include "state/GameSaveData.h"
#include "state/LockCheck.h"
#include "state/UnlockText.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using platform::TextAnchor;

namespace {

// Indexed by car number minus 2, since car 1 has no mark. It holds addresses, so no string is read
// during static initialisation, when strings from another source file may not be constructed yet.
const std::string* const kMarks[] = {
    &GameSaveData::prefs_v2, &GameSaveData::prefs_v3, &GameSaveData::prefs_v4,
    &GameSaveData::prefs_v5, &GameSaveData::prefs_v6, &GameSaveData::prefs_v7,
    &GameSaveData::prefs_v8, &GameSaveData::prefs_v9, &GameSaveData::prefs_v10};

// A scene with the distance check, the lock caption and the distance caption, started with a stored total
// (none: a fresh install) and run for one frame.
struct Garage {
    // The engine owns the scene, and the two pointers below lead into it; they stay null until the
    // scene has been built.
    TestEngine t;
    platform::ScreenText* caption = nullptr;
    platform::ScreenText* distance = nullptr;

    // The total and the marks must be stored before the scene starts, because LockCheck works from
    // them at its start. The scene builder captures this, so a Garage must stay where it was
    // constructed.
    explicit Garage(std::optional<float> storedKm,
                    const std::vector<std::pair<const std::string*, int>>& marks = {}) {
        if (storedKm) t.engine.prefs().setFloat(GameSaveData::prefs_driven, *storedKm);
        for (auto [key, value] : marks)
            t.engine.prefs().setInt(*key, value);
        t.engine.scenes().add("Garage", [this](platform::Scene& s) {
            s.createObject("check").addComponent<LockCheck>();
            platform::Object& lock = s.createObject("LockText");
            caption = &lock.addComponent<platform::ScreenText>();
            lock.addComponent<UnlockText>()._levelDescription = caption;
            platform::Object& km = s.createObject("KmText");
            distance = &km.addComponent<platform::ScreenText>();
            // No text is linked by hand here, unlike the lock caption above: the ScreenText on the
            // same object is the one that gets the distance.
            km.addComponent<DisplayDrivenDistance>();
        });
        t.engine.start("Garage");
        t.frames(1);
    }
    // The car numbers whose mark holds 1.
    std::vector<int> unlocked() {
        std::vector<int> cars;
        // Only the exact value 1 counts, so a mark holding 7 is reported as locked.
        for (int car = 2; car <= 10; ++car)
            if (t.engine.prefs().getInt(*kMarks[car - 2]) == 1) cars.push_back(car);
        return cars;
    }
    void show(int car) { UnlockText::mscript_lockText->TextChange(car); }
};

} // namespace

TEST(Unlocks, StoredDistanceUnlocksExactlyTheCarsItHasReached) {
    struct Case {
        std::optional<float> km;
        std::vector<int> cars;
        bool allCars;
    };
    // The cases sit on both sides of the thresholds of car 5 (50 km) and car 4 (2000 km), which
    // show that reaching a threshold exactly is enough. A negative total unlocks nothing.
    const Case cases[] = {
        {std::nullopt, {}, false},
        {49.99f, {}, false},
        {50.0f, {5}, false},
        {99.99f, {5}, false},
        // Car 3 (500 km) stays locked although its number is below cars 6 and 8.
        {450.0f, {2, 5, 6, 8}, false},
        {1999.99f, {2, 3, 5, 6, 7, 8, 9, 10}, false},
        {2000.0f, {2, 3, 4, 5, 6, 7, 8, 9, 10}, true},
        {123456.0f, {2, 3, 4, 5, 6, 7, 8, 9, 10}, true},
        {-5.0f, {}, false},
    };
    for (const Case& c : cases) {
        // Marks outlive the total that earned them, so each case needs a Garage with an empty
        // store.
        Garage run(c.km);
        EXPECT_EQ(run.unlocked(), c.cars) << (c.km ? *c.km : -1.0f);
        // The key for the whole set has to be absent, not merely 0, until the last car is reached.
        EXPECT_EQ(run.t.engine.prefs().hasKey(GameSaveData::prefs_unlockedCars), c.allCars);
        if (c.allCars) {
            EXPECT_EQ(run.t.engine.prefs().getInt(GameSaveData::prefs_unlockedCars), 10);
        }
        // The check keeps the total exactly as stored, so -5 stays -5, and a missing total becomes
        // 0.
        LockCheck* check = run.t.scene().componentOfType<LockCheck>();
        EXPECT_EQ(check->mf_distDriven, c.km.value_or(0.0f));
    }
}

TEST(Unlocks, MarksAreNeverTakenBackAndAreOnlyEverSetToOne) {
    // 60 km earns only car 5; car 3 is already marked without the distance for it, and car 4 holds
    // a value that is neither locked nor unlocked.
    Garage g(60.0f, {{&GameSaveData::prefs_v3, 1}, {&GameSaveData::prefs_v4, 7}});
    TestEngine& t = g.t;
    EXPECT_EQ(g.unlocked(), (std::vector<int>{3, 5}));
    EXPECT_EQ(t.engine.prefs().getInt(GameSaveData::prefs_v4), 7)
        << "a total short of 2000 leaves car 4 as it was";
    // The check runs again on the next start and writes the marks it earns once more.
    t.engine.prefs().setFloat(GameSaveData::prefs_driven, 10.0f);
    LockCheck* check = t.scene().componentOfType<LockCheck>();
    // Called by hand to repeat the start within the same scene. 10 km earns no car at all, so both
    // marks can only have survived from before.
    check->onStart();
    EXPECT_EQ(g.unlocked(), (std::vector<int>{3, 5}));
}

TEST(Unlocks, CaptionsSayUnlockedOrHowFarToDrive) {
    Garage g(450.0f);
    struct Case {
        int car;
        std::string text;
        TextAnchor anchor;
    };
    // At 450 km the marked cars are 2, 5, 6 and 8. Unlocked captions come out without a final line
    // break, so they do not pass through the layout for locked ones, which turns text without a
    // dash into empty lines.
    const Case cases[] = {
        {1, "CAR UNLOCKED", TextAnchor::LowerCenter},
        {2, "CAR UNLOCKED ", TextAnchor::LowerCenter}, // car 2's caption keeps its trailing blank
        {3, " Drive 500 km \n to unlock this car\n", TextAnchor::MiddleCenter},
        {4, " Drive 2000 km \n to unlock this car\n", TextAnchor::MiddleCenter},
        {5, "CAR UNLOCKED", TextAnchor::LowerCenter},
        {7, " Drive 600 km \n to unlock this car\n", TextAnchor::MiddleCenter},
        {8, "CAR UNLOCKED", TextAnchor::LowerCenter},
        {9, " Drive 1000 km \n to unlock this car\n", TextAnchor::MiddleCenter},
        {10, " Drive 1450 km \n to unlock this car\n", TextAnchor::MiddleCenter},
    };
    // One caption object serves all the cases, so text and anchor must both be set each time: car
    // 8 has to undo the centred anchor that car 7 left.
    for (const Case& c : cases) {
        g.show(c.car);
        EXPECT_EQ(g.caption->text, c.text) << "car " << c.car;
        EXPECT_EQ(g.caption->anchor, c.anchor) << "car " << c.car;
    }
}

TEST(Unlocks, CarFourReadsLockedUntilItsMarkHoldsExactlyOne) {
    Garage g(std::nullopt);
    // 2 comes before 1 to show that being nonzero is not enough.
    for (int mark : {0, 2, 1}) {
        // The scene is not restarted, so the caption has to read the mark afresh on each call.
        g.t.engine.prefs().setInt(GameSaveData::prefs_v4, mark);
        g.show(4);
        if (mark == 1) {
            EXPECT_EQ(g.caption->text, "CAR UNLOCKED");
            EXPECT_EQ(g.caption->anchor, TextAnchor::LowerCenter);
        } else {
            EXPECT_EQ(g.caption->text, " Drive 2000 km \n to unlock this car\n") << mark;
            EXPECT_EQ(g.caption->anchor, TextAnchor::MiddleCenter) << mark;
            // This field keeps the raw caption with its dash; only the text on screen has the dash
            // turned into a line break.
            EXPECT_EQ(UnlockText::mscript_lockText->_levelDescriptionText,
                      " Drive 2000 km - to unlock this car");
        }
    }
}

TEST(Unlocks, NumbersOutsideTheRosterKeepThePreviousCaption) {
    Garage g(std::nullopt);
    EXPECT_EQ(g.caption->text, "CAR UNLOCKED") << "enabling shows car 1";
    // Car 6's caption differs from the one shown on enabling, so a fall back to car 1 would be
    // noticed.
    g.show(6);
    for (int car : {0, 11, -1, 1000}) {
        g.show(car);
        EXPECT_EQ(g.caption->text, " Drive 250 km \n to unlock this car\n") << car;
        EXPECT_EQ(g.caption->anchor, TextAnchor::MiddleCenter) << car;
    }
}

TEST(Unlocks, LayoutBreaksAtEveryDash) {
    Garage g(std::nullopt);
    UnlockText& lock = *UnlockText::mscript_lockText;
    // Each piece between dashes gets its own line break, the last one included: two dashes in
    // a-b-c make three lines, and a lone dash makes two empty ones.
    const std::pair<const char*, const char*> cases[] = {
        {" Drive 100 km - to unlock this car", " Drive 100 km \n to unlock this car\n"},
        {"a-b-c", "a\nb\nc\n"},
        {"-", "\n\n"},
        {"ends-", "ends\n\n"},
        // A caption with no break at all comes out as five empty lines.
        {"no break here", "\n\n\n\n\n"},
        {"", "\n\n\n\n\n"},
    };
    for (auto [text, shown] : cases) {
        // Setting the raw text and calling After directly tries the layout on text that no car
        // has.
        lock._levelDescriptionText = text;
        lock.After();
        EXPECT_EQ(g.caption->text, shown) << '"' << text << '"';
    }
}

TEST(Unlocks, ACaptionWithNoTextToShowOnChangesNothing) {
    TestEngine t;
    t.engine.scenes().add("Bare",
                          [](platform::Scene& s) { s.createObject("lock").addComponent<UnlockText>(); });
    ASSERT_TRUE(t.engine.start("Bare"));
    ASSERT_NE(UnlockText::mscript_lockText, nullptr);
    // One car of each kind: 1 is unlocked from the start, 3 is locked with nothing stored, and 0
    // is outside the roster. The raw text must stay empty as well.
    for (int car : {1, 3, 0})
        UnlockText::mscript_lockText->TextChange(car);
    EXPECT_TRUE(UnlockText::mscript_lockText->_levelDescriptionText.empty());
}

TEST(Unlocks, TheFirstCaptionRegistersAndOnlyItsOwnDisableClearsIt) {
    TestEngine t;
    platform::Object* second = nullptr;
    t.engine.scenes().add("Two", [&](platform::Scene& s) {
        s.createObject("first").addComponent<UnlockText>();
        second = &s.createObject("second");
        second->addComponent<UnlockText>();
    });
    ASSERT_TRUE(t.engine.start("Two"));
    UnlockText* first = t.scene().find("first")->getComponent<UnlockText>();
    EXPECT_EQ(UnlockText::mscript_lockText, first);
    // Deactivating the second object must leave the pointer alone, because it still belongs to the
    // first caption.
    second->setActive(false);
    EXPECT_EQ(UnlockText::mscript_lockText, first);
    // This time the component is disabled and not its object. The pointer becomes null and does
    // not pass to the second caption, which is inactive by now.
    first->setEnabled(false);
    EXPECT_EQ(UnlockText::mscript_lockText, nullptr);
}

TEST(Unlocks, DistanceCaptionShowsTwoDecimalsAndLogsTheTotal) {
    // The caption rounds, so 1999.996 reads as 2000.00 Km although the total is still short of
    // 2000.
    const std::pair<std::optional<float>, const char*> cases[] = {
        {12.347f, "12.35 Km"}, {std::nullopt, "0.00 Km"}, {0.004f, "0.00 Km"},
        {450.0f, "450.00 Km"}, {1999.996f, "2000.00 Km"}, {0.5f, "0.50 Km"},
    };
    for (auto [km, shown] : cases) {
        Garage run(km);
        EXPECT_EQ(run.distance->text, shown);
        ASSERT_FALSE(run.t.events.empty());
        // The log line carries the total in formatDecimal's own form, not the caption's two
        // decimals, and must appear in frame 0.
        EXPECT_EQ(run.t.frameOf(platform::Log::Level::Info,
                                "Distance Travelled: " + platform::formatDecimal(km.value_or(0.0f))),
                  0);
    }
}

TEST(Unlocks, DriveReadoutStartsAtZero) {
    TestEngine t;
    DrivenDistance* readout = nullptr;
    platform::ScreenText* km = nullptr;
    t.engine.scenes().add("Drive", [&](platform::Scene& s) {
        platform::Object& o = s.createObject("Km");
        km = &o.addComponent<platform::ScreenText>();
        // Text and distance start with other values, so the zeros checked below can only come from
        // the readout.
        km->text = "running";
        readout = &o.addComponent<DrivenDistance>();
        readout->mtext_km = km;
        readout->mf_distance = 12.0f;
    });
    ASSERT_TRUE(t.engine.start("Drive"));
    t.frames(2);
    EXPECT_EQ(readout->mf_distance, 0.0f);
    EXPECT_EQ(km->text, "0");
}

TEST(CarUnlocks, TableRunsInCarOrderWithTheCaptionsThresholds) {
    // Counting along with the rows catches a gap, a repeated number or a wrong order.
    int expected = 2;
    for (const CarUnlock& row : CarUnlocks()) {
        EXPECT_EQ(row.carNumber, expected++);
        // Comparing addresses requires the lookup to return a row of this very table, not a copy.
        EXPECT_EQ(FindCarUnlock(row.carNumber), &row);
        // Each locked caption names its own threshold.
        const std::string km =
            " Drive " + platform::formatDecimal(row.thresholdKm) + " km - to unlock this car";
        EXPECT_EQ(row.lockedCaption, km);
    }
    // Car 1 is unlocked from the start and so has no row; a caller must be ready for null.
    EXPECT_EQ(FindCarUnlock(1), nullptr);
    EXPECT_EQ(FindCarUnlock(11), nullptr);
}
