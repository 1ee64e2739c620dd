/*
 * Exercises three separate components: a mover that glides with swipes between two limits, a
 * tutorial hand that jumps to the spot of the current step, and a reset that lifts and rights the
 * player's car. Rig holds what they share, namely one component on one object in its own scene,
 * and Swipe, Hand and Reset add the surroundings each needs. Hand and Reset run one frame in their
 * constructors so that the components have started before a test uses them. The last test swaps
 * the rig for a physics world, to show that a righted car can drive again.
 */
#include "controls/FingerPosi.h"
#include "controls/ForcedReset.h"
#include "controls/SwipeScript.h"
#include "gui/ClickEventManager.h"
#include "platform/Engine.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "support/PhysicsCar.h"
#include "support/TestEngine.h"
#include "world/GameManager.h"

#include <gtest/gtest.h>
#include <limits>

using platform::Object;
using platform::Scene;
using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;
using platform::Vec3;

namespace {

// One component on an object at `start`, in a scene of its own.
template <class T> struct Rig {
    TestEngine t;
    T* component = nullptr;
    Object* object = nullptr;

    explicit Rig(Vec3 start, const std::function<void(Scene&, T&)>& setUp = {}) {
        t.engine.scenes().add("Rig", [this, start, setUp](Scene& s) {
            object = &s.createObject("Thing");
            object->transform().setPosition(start);
            component = &object->template addComponent<T>();
            // Runs while the scene is still being built. Swipe depends on this, because its target
            // must already equal the _min set here before the first frame.
            if (setUp) setUp(s, *component);
        });
        t.engine.start("Rig");
    }
    Vec3 position() const { return object->transform().position(); }
    void frame(std::vector<Touch> touches, float dt = TestEngine::kDt) {
        t.engine.input().beginFrame();
        t.engine.input().touches = std::move(touches);
        t.engine.runFrame(dt);
    }
};

Touch sliding(TouchPhase phase, float dx, int finger = 0) {
    Touch touch;
    touch.fingerId = finger;
    touch.phase = phase;
    touch.position = Vec2(400, 300);
    // The 7 pixels of vertical movement must have no effect; the swipe tests check that the target
    // keeps its height.
    touch.deltaPosition = Vec2(dx, 7);
    return touch;
}

// A swipe mover at (3, 2, 7) that may slide between x = −2 and x = 4.
struct Swipe : Rig<SwipeScript> {
    Swipe()
        : Rig<SwipeScript>(Vec3(3, 2, 7), [](Scene&, SwipeScript& s) {
              s._min = -2.0f;
              s._max = 4.0f;
          }) {}
};

} // namespace

TEST(SwipeScript, GlidesToItsLowerLimitBeforeAnySwipe) {
    Swipe r;
    EXPECT_EQ(r.component->_targetVal, Vec3(-2, 2, 7));
    EXPECT_TRUE(StaticVariables::forMobile);
    r.frame({});
    // Each frame covers 4 × 1/60 of the gap that is left, so the first goes from 3 to 3 - 5 ×
    // 0.0667 = 2.667.
    EXPECT_NEAR(r.position().x, 3.0f + (-2.0f - 3.0f) * 4.0f / 60.0f, 1e-5f);
    // The gap shrinks by a fifteenth each frame and in theory never closes, so the end is checked
    // with a tolerance.
    for (int i = 0; i < 600; ++i)
        r.frame({});
    EXPECT_NEAR(r.position().x, -2.0f, 1e-4f);
    EXPECT_EQ(r.position().y, 2.0f);
}

TEST(SwipeScript, MovingTouchesAddUpAndOthersAddNothing) {
    Swipe r;
    // 6 pixels × 1/60 s × 5 = 0.5 a finger.
    r.frame({sliding(TouchPhase::Moved, 6, 0), sliding(TouchPhase::Moved, 6, 1),
             sliding(TouchPhase::Began, 600, 2), sliding(TouchPhase::Stationary, 600, 3),
             sliding(TouchPhase::Ended, 600, 4), sliding(TouchPhase::Canceled, 600, 5)});
    // The target starts at -2 and two moving fingers add 0.5 each. Any of the other four would add
    // 50 and push it to the upper limit.
    EXPECT_NEAR(r.component->_targetVal.x, -1.0f, 1e-5f);
    r.frame({sliding(TouchPhase::Moved, -12)});
    EXPECT_NEAR(r.component->_targetVal.x, -2.0f, 1e-5f);
    EXPECT_EQ(r.component->_targetVal.y, 2.0f);
    EXPECT_EQ(r.component->_targetVal.z, 7.0f);
}

TEST(SwipeScript, NeverRestsOutsideItsLimits) {
    Swipe r;
    r.frame({sliding(TouchPhase::Moved, 6000)});
    // The swipe is worth 6000 / 60 × 5 = 500, which is cut to the upper limit.
    EXPECT_EQ(r.component->_targetVal.x, 4.0f);
    for (int i = 0; i < 600; ++i) {
        r.frame({sliding(TouchPhase::Moved, 100)});
        EXPECT_LE(r.position().x, 4.0f);
    }
    EXPECT_NEAR(r.position().x, 4.0f, 1e-4f);
    r.frame({sliding(TouchPhase::Moved, -1e30f), sliding(TouchPhase::Moved, -3e38f)});
    EXPECT_EQ(r.component->_targetVal.x, -2.0f);
    // Opposite swipes of the largest size never make the target unmeasurable.
    r.frame({sliding(TouchPhase::Moved, 3e38f), sliding(TouchPhase::Moved, 3e38f),
             sliding(TouchPhase::Moved, -3e38f), sliding(TouchPhase::Moved, -3e38f)});
    // Added up as they come, two deltas of 3e38 overflow to infinity, and taking infinity away
    // again gives NaN. NaN would fail both of these comparisons.
    EXPECT_GE(r.component->_targetVal.x, -2.0f);
    EXPECT_LE(r.component->_targetVal.x, 4.0f);
}

TEST(SwipeScript, DrawsItsObjectBackToTheHeightAndDepthItHadWhenEnabled) {
    Swipe r;
    r.object->transform().setPosition(Vec3(0, 10, -5));
    for (int i = 0; i < 600; ++i)
        r.frame({});
    // Height and depth glide like x does, towards the values stored in the target, so moving the
    // object from outside does not last.
    EXPECT_NEAR(r.position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(r.position().z, 7.0f, 1e-4f);
}

TEST(SwipeScript, UnmeasuredSwipesAndFramesOfNoTimeChangeNothing) {
    Swipe r;
    r.frame({sliding(TouchPhase::Moved, std::numeric_limits<float>::quiet_NaN()),
             sliding(TouchPhase::Moved, std::numeric_limits<float>::infinity())});
    EXPECT_EQ(r.component->_targetVal.x, -2.0f);
    const Vec3 before = r.position();
    // Swipe and glide are both multiplied by the frame time, so neither the target nor the object
    // may move in a frame of zero length.
    r.frame({sliding(TouchPhase::Moved, 600)}, 0.0f);
    EXPECT_EQ(r.component->_targetVal.x, -2.0f);
    EXPECT_EQ(r.position(), before);
}

// The tutorial hand.

namespace {

struct Hand : Rig<FingerPosi> {
    GameManager* world = nullptr;
    explicit Hand(bool withWorld = true)
        : Rig<FingerPosi>(TutorialHand::Start, [withWorld](Scene& s, FingerPosi& hand) {
              hand.object().setTag(Tags::Tuts);
              if (!withWorld) return;
              // A world controller that only holds its tutorial step (its object never wakes).
              Object& o = s.createObject("World");
              o.setActive(false);
              o.addComponent<GameManager>();
          }) {
        // The true makes the search include the inactive object. Without a world controller the
        // result is null, and so is the static pointer set from it.
        world = t.scene().componentOfType<GameManager>(true);
        GameManager::mstatic_gameManager = world;
        t.frames(1);
    }
    // This body runs before the base class destroys the engine, so the static pointer does not
    // outlive the controller it points to.
    ~Hand() { GameManager::mstatic_gameManager = nullptr; }
    void place(int step) {
        // Needs a rig built with a world controller, since world is null otherwise.
        world->mi_tutsteps = step;
        component->FingerPlacement();
    }
};

void expectAt(const Hand& h, Vec3 spot, int step) {
    EXPECT_NEAR(glm::distance(h.position(), spot), 0.0f, 1e-6f) << step;
    EXPECT_NEAR(glm::distance(h.component->mv_posiFinger, spot), 0.0f, 1e-6f) << step;
}

} // namespace

TEST(FingerPosi, PointsAtTheSpotOfEachTutorialStep) {
    struct Case {
        int step;
        Vec3 spot;
    };
    // Steps 3 and 4 have spots of their own. The values 0, 5 and -7 show that numbers without a
    // spot, negative ones included, fall through to the last one.
    for (Case c :
         {Case{3, TutorialHand::StepThree}, Case{4, TutorialHand::StepFour}, Case{0, TutorialHand::LastStep},
          Case{5, TutorialHand::LastStep}, Case{-7, TutorialHand::LastStep}}) {
        Hand h;
        EXPECT_EQ(h.component->mv_posiFinger, TutorialHand::Start);
        h.place(c.step);
        expectAt(h, c.spot, c.step);
    }
}

TEST(FingerPosi, StepOneLeavesTheHandWhereTheLevelPutIt) {
    Hand h;
    h.object->transform().setPosition(Vec3(0.4f, 0.4f, 20));
    h.place(1);
    EXPECT_EQ(h.position(), Vec3(0.4f, 0.4f, 20));
    // The stored spot stays at Start even though the object was moved, so step one writes neither
    // of the two.
    EXPECT_EQ(h.component->mv_posiFinger, TutorialHand::Start);
}

TEST(FingerPosi, StepTwoJumpsLeftAfterOneAndAHalfSeconds) {
    Hand h;
    h.place(2);
    expectAt(h, TutorialHand::StepTwo, 2);
    // Stops just short of the 1.5 second jump. The 0.2 seconds run after the second placement
    // bring the total to 1.6 and carry it past.
    h.t.seconds(1.4);
    expectAt(h, TutorialHand::StepTwo, 2);
    // A later placement within the wait is overwritten by the left spot.
    h.place(3);
    h.t.seconds(0.2);
    expectAt(h, TutorialHand::StepTwoLeft, 2);
}

TEST(FingerPosi, DoesNothingWithoutAWorldController) {
    Hand h(false);
    // Called directly because place() would write through the null world pointer.
    h.component->FingerPlacement();
    EXPECT_EQ(h.position(), TutorialHand::Start);
}

// The vehicle reset.

namespace {

struct Reset : Rig<ForcedReset> {
    Object* car = nullptr;
    explicit Reset(bool withCar = true, Vec3 euler = Vec3(10, 30, 0))
        : Rig<ForcedReset>(Vec3(0), [withCar, euler](Scene& s, ForcedReset&) {
              if (!withCar) return;
              Object& player = s.createObject("Car");
              player.setTag(Tags::Player);
              player.transform().setPosition(Vec3(1, 2, 3));
              player.transform().setEulerAngles(euler);
          }) {
        car = t.scene().find("Car");
        // The component looks for its car when it starts, so the car is made in the scene builder
        // and one frame runs before any reset.
        t.frames(1);
    }
};

} // namespace

TEST(ForcedReset, EachPressOfTheResetButtonLiftsTheCarOneUnit) {
    Reset r;
    EXPECT_EQ(ForcedReset::mscript_reset, r.component);
    EXPECT_EQ(r.component->mt_playerCar, &r.car->transform());
    const platform::Quat rotation = r.car->transform().rotation();
    // Goes through the button dispatcher instead of calling ResetVehicle, so the way from button
    // name to component is covered too. Two presses raise the car from 2 to 4.
    ClickEventManager::CheckGUIClick(std::string("Btn_Resetter"));
    ClickEventManager::CheckGUIClick(std::string("Btn_Resetter"));
    EXPECT_NEAR(glm::distance(r.car->transform().position(), Vec3(1, 4, 3)), 0.0f, 1e-5f);
    EXPECT_EQ(r.car->transform().rotation(), rotation) << "a car on its wheels keeps its rotation";
}

TEST(ForcedReset, ACarOnItsSideOrRoofIsAlsoTurnedUprightKeepingItsHeading) {
    // The upward axis has a height of 0, -1 and about 0.26 (the cosine of 75 degrees) in turn. A
    // car still leaning slightly upwards therefore counts as tipped, while the 10 degree pitch of
    // the default rig does not.
    for (Vec3 euler : {Vec3(0, 30, 90), Vec3(0, 30, 180), Vec3(0, 30, -75)}) {
        Reset r(true, euler);
        r.component->ResetVehicle();
        const platform::Transform& car = r.car->transform();
        EXPECT_NEAR(glm::distance(car.position(), Vec3(1, 3, 3)), 0.0f, 1e-5f);
        EXPECT_NEAR(car.up().y, 1.0f, 1e-4f) << euler.z;
        EXPECT_NEAR(car.eulerAngles().y, 30.0f, 0.05f) << euler.z;
    }
}

TEST(ForcedReset, WithoutAPlayerCarThereIsNothingToLift) {
    Reset r(false);
    EXPECT_EQ(r.component->mt_playerCar, nullptr);
    // With no car found the call has to return without touching anything.
    r.component->ResetVehicle();
    // A car placed after the start is not picked up.
    Object& late = r.t.scene().createObject("Late");
    late.setTag(Tags::Player);
    r.component->ResetVehicle();
    EXPECT_EQ(late.transform().position(), Vec3(0));
}

TEST(ForcedReset, TheFirstEnabledInstanceIsTheClassWideOne) {
    Reset r;
    ForcedReset& spare = r.t.scene().createObject("Spare").addComponent<ForcedReset>();
    spare.setEnabled(false);
    // Disabling an instance that does not hold the class-wide pointer leaves the pointer alone.
    // Disabling the holder clears it, and the spare, being disabled, does not take over.
    EXPECT_EQ(ForcedReset::mscript_reset, r.component);
    r.component->setEnabled(false);
    EXPECT_EQ(ForcedReset::mscript_reset, nullptr);
}

TEST(ForcedReset, ACarThatLandedOnItsRoofDrivesOnAfterTheResetButton) {
    PhysicsWorld w;
    w.ground();
    PhysicsCar car = PhysicsCar::build(w.scene(), Vec3(0, 2.5f, 0));
    car.root->transform().setEulerAngles(Vec3(0, 40, 180)); // dropped onto its roof
    // Created after the car and before the first step, because the component picks up its car when
    // it starts.
    ForcedReset& reset = w.scene().createObject("Reset").addComponent<ForcedReset>();
    w.seconds(2.0f);
    // These assertions make sure the car really is stranded, so the upright checks below cannot
    // pass on a car that landed well.
    ASSERT_LT(car.up().y, 0.0f) << "the car lies on its roof or side";
    ASSERT_FALSE(car.vehicle->anyWheelGrounded());
    ASSERT_GT(car.position().y, 0.5f);
    reset.ResetVehicle();
    w.seconds(2.0f);
    EXPECT_GT(car.up().y, 0.99f);
    EXPECT_TRUE(car.allGrounded());
    const Vec3 before = car.position();
    // The drive input is given again before each step. Covering more than five units shows that
    // the wheels grip after the reset, not just that they touch the ground.
    for (int i = 0; i < 100; ++i) {
        car.vehicle->Move(0.0f, 1.0f);
        w.steps(1);
    }
    EXPECT_GT(glm::distance(car.position(), before), 5.0f);
}
