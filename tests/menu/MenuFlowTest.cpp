#include "platform/RigidBody.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "support/MenuScene.h"

#include <gtest/gtest.h>

using platform::Log;

namespace {

constexpr double kFrame = TestEngine::kDt;
// An element's slide, plus the stagger of a page's last element.
constexpr double kPageSlide = 0.6 + 2 * 0.08;
// By then the menu's intro car has come to rest at its stop (it drives in and stops at about 4.1 s).
constexpr double kIntroCarStopped = 4.3;

const char* const kPages[] = {"IntroPage", "SettingsPage", "GameModePage", "CarSelectionPage"};

struct MenuFlowTest : ::testing::Test {
    MenuScene m;

    // From the start to the car-selection page through a mode button; returns when the page's arrival call
    // came (two seconds after the mode button).
    double toCarSelection(const char* mode = "Btn_Traffic") {
        m.until(4.0 + kPageSlide + kFrame);
        m.press("Btn_Start");
        m.wait(2.0 + kPageSlide + kFrame);
        const double pressed = m.now();
        m.press(mode);
        return pressed + 2.0;
    }
    platform::ScreenText& text(const std::string& name) {
        return *m.object(name).getComponent<platform::ScreenText>();
    }

    // Every page is away except `home` (null: none is home).
    void onlyHome(const char* home, const std::string& when) {
        for (const char* page : kPages) {
            const PagePlace expected = home && std::string(page) == home ? PagePlace::Home : PagePlace::Away;
            EXPECT_EQ(m.page(page), expected) << page << " " << when << ": " << placeName(m.page(page));
        }
    }
};

} // namespace

TEST_F(MenuFlowTest, NoPageIsOnScreenUntilTheTourBringsInTheIntroPageAtFourSeconds) {
    m.until(4.0 - kFrame);
    onlyHome(nullptr, "before 4 s");
    m.until(4.0 + 2 * kFrame);
    EXPECT_EQ(m.page("IntroPage"), PagePlace::Moving);
    // The intro car comes to rest at its mark a moment later and calls the page in again.
    m.until(kIntroCarStopped + kPageSlide);
    EXPECT_TRUE(m.object("IntroCar").getComponent<platform::RigidBody>()->isKinematic);
    EXPECT_LT(glm::length(m.object("IntroCar").transform().position()), 0.3f) << "at its mark";
    onlyHome("IntroPage", "after the intro slide");
    EXPECT_TRUE(m.shown("Btn_slideUp")) << "the first intro page shows the slider's up arrow";
    EXPECT_FALSE(m.shown("Btn_slideDown"));
    EXPECT_TRUE(m.shown("Btn_Settings"));
    EXPECT_TRUE(m.shown("Btn_MoreGames"));
}

// Each row: the press, the page it takes away, the page that arrives when the camera lands, how long after
// the press the arrival call comes, and how the option slider stands afterwards.
TEST_F(MenuFlowTest, PageFlowTable) {
    struct Row {
        const char* button;
        const char* leaves;
        const char* arrives;
        double arrival;
        bool optionButtons;
        bool slideUpArrow;
    };
    const Row flow[] = {
        {"Btn_Settings", "IntroPage", "SettingsPage", 2.05, false, true},
        {"Btn_HomeMenu", "SettingsPage", "IntroPage", 2.0, true, false},
        {"Btn_Start", "IntroPage", "GameModePage", 2.0, false, false},
        {"Btn_BackGM", "GameModePage", "IntroPage", 2.0, true, true},
        {"Btn_Start", "IntroPage", "GameModePage", 2.0, false, false},
        {"Btn_CheckPoint", "GameModePage", "CarSelectionPage", 2.0, true, false},
        {"Btn_BackCS", "CarSelectionPage", "GameModePage", 2.0, true, false},
        {"Btn_Traffic", "GameModePage", "CarSelectionPage", 2.0, true, false},
    };
    m.until(4.0 + kPageSlide + kFrame);
    for (const Row& row : flow) {
        const std::string step = std::string(row.button) + ": ";
        const double pressed = m.now();
        m.press(row.button);
        // The intro page goes 0.18 s after the press; the others go at once.
        const double leavesAt = std::string(row.leaves) == "IntroPage" ? 0.18 : 0.0;
        if (leavesAt > 0) {
            m.until(pressed + leavesAt - kFrame);
            EXPECT_EQ(m.page(row.leaves), PagePlace::Home) << step << "still there";
        }
        m.until(pressed + leavesAt + 2 * kFrame);
        EXPECT_EQ(m.page(row.leaves), PagePlace::Moving) << step << "leaving";
        m.until(pressed + row.arrival - kFrame);
        onlyHome(nullptr, step + "while the camera flies");
        m.until(pressed + row.arrival + 2 * kFrame);
        EXPECT_EQ(m.page(row.arrives), PagePlace::Moving) << step << "arriving";
        m.until(pressed + row.arrival + kPageSlide + kFrame);
        onlyHome(row.arrives, step + "after the arrival");
        EXPECT_EQ(m.shown("Btn_Settings"), row.optionButtons) << step;
        EXPECT_EQ(m.shown("Btn_MoreGames"), row.optionButtons) << step;
        EXPECT_EQ(m.shown("Btn_slideUp"), row.slideUpArrow) << step;
        // Let the tour settle into its circle, or the car page its strip, before the next press.
        m.wait(1.6);
    }
    EXPECT_EQ(StaticVariables::sv_gameModeSelected, SceneNames::Traffic);
}

TEST_F(MenuFlowTest, CarSelectionBringsItsStripAndCaptionsASecondLaterAndFadesTheHint) {
    const double arrival = toCarSelection();
    struct Moment {
        double at; // after the arrival call
        bool strip;
        float captions; // alpha of both captions; negative: somewhere between 0 and 1
        float hint;
    };
    const Moment moments[] = {
        {-kFrame, false, 0.0f, 0.5f},       {1.0 - kFrame, false, 0.0f, 0.5f},
        {1.0 + 2 * kFrame, true, -1, 0.5f}, {1.5 + kFrame, true, 1.0f, 0.5f},
        {2.0 - kFrame, true, 1.0f, 0.5f},   {2.25, true, 1.0f, -1},
        {2.5 + kFrame, true, 1.0f, 0.0f},   {10.0, true, 1.0f, 0.0f},
    };
    for (const Moment& moment : moments) {
        m.until(arrival + moment.at);
        const std::string when = "at " + std::to_string(moment.at);
        EXPECT_EQ(m.object("VehicleSlider").activeSelf(), moment.strip) << when;
        for (const char* caption : {"KmText", "LockText"}) {
            if (moment.captions >= 0) {
                EXPECT_FLOAT_EQ(m.alpha(caption), moment.captions) << caption << " " << when;
            } else {
                EXPECT_GT(m.alpha(caption), 0.0f) << caption << " " << when;
                EXPECT_LT(m.alpha(caption), 1.0f) << caption << " " << when;
            }
        }
        if (moment.hint >= 0) {
            EXPECT_FLOAT_EQ(m.alpha("FingerHint"), moment.hint) << when;
        } else {
            EXPECT_GT(m.alpha("FingerHint"), 0.0f) << when;
            EXPECT_LT(m.alpha("FingerHint"), 0.5f) << when;
        }
    }
    EXPECT_EQ(m.object(ObjectNames::KmText).transform().position(), MenuCaptions::KmText);
    EXPECT_EQ(m.object(ObjectNames::LockText).transform().position(), MenuCaptions::LockText);
    EXPECT_EQ(text("KmText").text, "0.00 Km");
    EXPECT_EQ(text("LockText").text, "CAR UNLOCKED");
}

TEST_F(MenuFlowTest, EveryVisitToTheCarPageStartsOnCarOneAndItsCaption) {
    m.until(toCarSelection() + 1.6);
    m.press("Btn_Car07");
    EXPECT_EQ(StaticVariables::sv_carSelected, "GreenJeep");
    EXPECT_EQ(StaticVariables::sv_carSelectedNumber, 6);
    EXPECT_EQ(m.showroom().mi_carNumber, 7);
    EXPECT_EQ(text("LockText").text, " Drive 600 km \n to unlock this car\n");
    m.press("Btn_BackCS");
    EXPECT_FALSE(m.object("VehicleSlider").activeSelf()) << "the flight away hides the strip at once";
    m.wait(2.0 + kPageSlide + kFrame);
    const double pressed = m.now();
    m.press("Btn_FreeMode");
    EXPECT_EQ(m.showroom().mi_carNumber, 1) << "the mode button shows car 1 at once";
    m.until(pressed + 2.0 + kFrame);
    EXPECT_EQ(StaticVariables::sv_carSelected, "Car01");
    EXPECT_EQ(StaticVariables::sv_carSelectedNumber, 0);
    EXPECT_EQ(text("LockText").text, "CAR UNLOCKED") << "the caption follows the choice";
    EXPECT_EQ(StaticVariables::sv_gameModeSelected, SceneNames::FreeRoam);
}

TEST_F(MenuFlowTest, LeavingTheCarPageWithinASecondStillLetsTheStripComeOn) {
    // Nothing calls off the page's one-second wait: the strip and captions come on over the game-mode page.
    const double arrival = toCarSelection();
    m.until(arrival + 0.5);
    m.press("Btn_BackCS");
    EXPECT_FALSE(m.object("VehicleSlider").activeSelf());
    m.until(arrival + 1.0 + 2 * kFrame);
    EXPECT_TRUE(m.object("VehicleSlider").activeSelf());
    m.until(arrival + 0.5 + 2.0 + kFrame);
    EXPECT_EQ(m.page("CarSelectionPage"), PagePlace::Away);
}

TEST_F(MenuFlowTest, GameModeArrivalPlaysTheStartChimeOnce) {
    m.until(4.0 + kPageSlide + kFrame);
    const double pressed = m.now();
    m.press("Btn_Start");
    m.until(pressed + 2.0 + kPageSlide);
    int chimes = 0;
    long chimeFrame = -1;
    for (const LoggedEvent& e : m.t.events)
        if (e.level == Log::Level::Sound && e.text == "afterStart") {
            ++chimes;
            chimeFrame = e.frame;
        }
    EXPECT_EQ(chimes, 1);
    EXPECT_EQ(chimeFrame, std::lround((pressed + 2.0) / kFrame));
}
