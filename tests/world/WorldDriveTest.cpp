// Drives in the real "Traffic" world with touches on the on-screen controls: the wheel steers, the brake
// pedal lights the brake lights, and diamonds collected by the car through their trigger volumes reach
// the score, the legend milestone and the stored total.
#include "controls/AxisTouchButton.h"
#include "controls/SteeringGUI.h"
#include "platform/Engine.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"
#include "world/DaimondTrig.h"
#include "world/GameManager.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;
using platform::Vec3;

// Runs the game one frame at a time with simulated fingers. A finger put down with down() stays in
// the map and is sent again as stationary on each later frame() until up() removes it, so a pedal
// stays pressed while another finger steers.
struct TrafficDrive {
    TestEngine game;
    std::map<int, Vec2> fingers; // fingers resting on the screen

    explicit TrafficDrive(bool wheel) {
        // These are statics that outlive a single drive, so every drive sets both control flags,
        // and does so before the scene starts.
        StaticVariables::sv_gameModeSelected = SceneNames::Traffic;
        StaticVariables::sv_btnController = !wheel;
        StaticVariables::sv_steeringControl = wheel;
        game.engine.start(SceneNames::Traffic);
        AddBootObject(game.scene(), false);
        game.frames(2);
        // The tutorial picture hides the controls until it is tapped.
        GameManager* manager = GameManager::mstatic_gameManager;
        const platform::Rect r = manager->mgui_tuts->screenRect(1280, 800);
        tap(Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
        game.frames(2);
    }
    platform::Object& car() { return *game.scene().findWithTag(Tags::Player); }
    Vec2 centreOf(const std::string& button) {
        // A missing button is reported without ending the test, since the fatal ASSERT macros
        // cannot be used in a function that returns a value.
        for (AxisTouchButton* b : game.scene().componentsOfType<AxisTouchButton>())
            if (b->object().name() == button)
                return Vec2(b->rect.x + b->rect.width * 0.5f, b->rect.y + b->rect.height * 0.5f);
        ADD_FAILURE() << "no button " << button;
        return Vec2(-1, -1);
    }
    // One frame with these touches (resting fingers stationary, unless moved or lifted in `extra`).
    void frame(std::vector<Touch> extra = {}) {
        std::vector<Touch> touches = extra;
        for (auto& [id, at] : fingers) {
            bool listed = false;
            // A finger named in extra is not sent a second time as stationary. With 1 and 2
            // resting and 2 moving, the frame carries one Moved touch for 2 and one Stationary
            // touch for 1.
            for (const Touch& t : extra)
                listed = listed || t.fingerId == id;
            if (!listed) touches.push_back(Touch{id, at, Vec2(0, 0), TouchPhase::Stationary});
        }
        game.engine.input().touches = touches;
        game.engine.runFrame(TestEngine::kDt);
        game.engine.input().touches.clear();
    }
    void down(int id, Vec2 at) {
        frame({Touch{id, at, Vec2(0, 0), TouchPhase::Began}});
        fingers[id] = at;
    }
    void move(int id, Vec2 to) {
        // Read before the map is overwritten, because the touch carries the step from the old
        // place to the new one. The finger must already be down, or the lookup adds a new entry.
        const Vec2 from = fingers[id];
        fingers[id] = to;
        frame({Touch{id, to, to - from, TouchPhase::Moved}});
    }
    void up(int id) {
        const Vec2 at = fingers[id];
        fingers.erase(id);
        frame({Touch{id, at, Vec2(0, 0), TouchPhase::Ended}});
    }
    void tap(Vec2 at) {
        // Finger 9 is taken for taps: a tap during a drive would drop a resting finger with that
        // id.
        down(9, at);
        up(9);
    }
    void hold(float seconds) {
        // The cast rounds down, so a time shorter than one step runs no frame at all.
        for (int i = 0; i < static_cast<int>(seconds / TestEngine::kDt); ++i)
            frame();
    }
};

} // namespace

TEST(WorldDrive, TurningTheWheelClockwiseSteersTheCarRight) {
    for (float turn : {1.0f, -1.0f}) {
        TrafficDrive d(true);
        SteeringGUI* wheel = d.game.scene().componentOfType<SteeringGUI>();
        ASSERT_NE(wheel, nullptr);
        const Vec3 start = d.car().transform().position();
        const Vec2 centre = wheel->wheelCenter;
        const float r = wheel->wheelPosition.width * 0.35f;
        d.down(1, d.centreOf("CarAccelerator"));
        // Grab the wheel at the top and sweep a quarter turn (clockwise for +1).
        d.down(2, centre + Vec2(0, r));
        // Ten steps of 9 degrees, since 1.5708 is a quarter turn in radians. For turn = 1 the
        // finger goes from (0, r) at the top through about (0.71r, 0.71r) to (r, 0) at the right;
        // for -1 it ends at the left.
        for (int i = 1; i <= 10; ++i) {
            const float a = 1.5708f * static_cast<float>(i) / 10.0f * turn;
            d.move(2, centre + Vec2(r * std::sin(a), r * std::cos(a)));
        }
        // Clockwise counts as negative here, so turn = 1 expects about -90.
        EXPECT_NEAR(SteeringGUI::wheelAngle, -90.0f * turn, 3.0f);
        d.hold(2.0f);
        const Vec3 end = d.car().transform().position();
        // Multiplying by turn lets one check serve both ways: for -1 the car's x must fall by more
        // than 5.
        EXPECT_GT((end.x - start.x) * turn, 5.0f) << "turn " << turn;
        EXPECT_GT(glm::distance(end, start), 8.0f);
        d.up(2);
        d.hold(0.5f);
        EXPECT_EQ(SteeringGUI::wheelAngle, 0.0f) << "a released wheel springs back to the centre";
    }
}

TEST(WorldDrive, TheBrakePedalLightsTheBrakeLightsUntilItIsReleased) {
    TrafficDrive d(false);
    platform::Object* left = d.game.scene().findWithTag(Tags::LBrakeLight);
    platform::Object* right = d.game.scene().findWithTag(Tags::RBrakeLight);
    ASSERT_TRUE(left && right);
    d.hold(0.2f);
    // A brake light is switched by its scale: zero is off, 0.85 is lit.
    EXPECT_EQ(left->transform().localScale(), Vec3(0)) << "off when the drive starts";
    d.down(1, d.centreOf("CarBrakePedal"));
    d.hold(0.3f);
    EXPECT_NEAR(left->transform().localScale().x, 0.85f, 1e-4f);
    EXPECT_NEAR(right->transform().localScale().y, 0.85f, 1e-4f);
    d.up(1);
    d.hold(0.3f);
    EXPECT_EQ(right->transform().localScale(), Vec3(0));
}

TEST(WorldDrive, ThirtyFiveDiamondsCollectedByTheCarReachTheLegendMilestone) {
    TrafficDrive d(false);
    std::vector<platform::Object*> diamonds;
    for (DaimondTrig* t : d.game.scene().componentsOfType<DaimondTrig>())
        diamonds.push_back(&t->object());
    // The loop below takes 36 diamonds, one past the milestone, so at least that many must exist.
    ASSERT_GT(diamonds.size(), 35u);
    float total = 0.0f;
    for (int k = 1; k <= 36; ++k) {
        const Vec3 at = diamonds[static_cast<std::size_t>(k - 1)]->transform().position();
        // Put the car down just under the diamond; the trigger does the rest.
        d.car().transform().setPosition(Vec3(at.x, 0.05f, at.z));
        d.hold(0.1f);
        // The k-th diamond is worth 5000 times k, so the stored total runs 5000, 15000, 30000 and
        // ends at 3330000. That is small enough for a float to hold every sum exactly.
        total += 5000.0f * static_cast<float>(k);
        // Fatal, because each later total builds on this one and would fail as well.
        ASSERT_FLOAT_EQ(d.game.engine.prefs().getFloat("z1"), total) << "diamond " << k;
        // Stays 0 through diamond 34, becomes 35 on the 35th and must still be 35 after the 36th.
        EXPECT_EQ(d.game.engine.prefs().getInt("poor"), k >= 35 ? 35 : 0) << "diamond " << k;
    }
    EXPECT_EQ(GameManager::mstatic_gameManager->mtext_dCount->text, "36");
    EXPECT_NE(d.game.frameOf(platform::Log::Level::Info, "Legendry Daimond achieved"), -1);
    EXPECT_TRUE(StaticVariables::sv_noviceTH && StaticVariables::sv_mediocreTH);
}
