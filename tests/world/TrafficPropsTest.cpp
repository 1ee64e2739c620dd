/*
 * Runs the moving and reacting things of the game world one by one in tiny scenes: traffic cars,
 * the intro stop, the airport gate, rain, obstacle duplicates, spinning parts and scrolling
 * textures, with a last check of the layer names. The Props fixture registers a scene from a
 * callback and starts it, and the tests keep pointers to what the callback built. Traffic adds a
 * ready scene in which a test sets the player's distance and runs one frame at a time. Time is
 * simulated at 60 frames a second, so several expectations are worked out in frames.
 */
#include "gui/MoveUIBase.h"
#include "gui/UIparent.h"
#include "menu/MenuHandler.h"
#include "platform/AudioSource.h"
#include "platform/Layers.h"
#include "platform/Light.h"
#include "platform/PathFollower.h"
#include "platform/Renderer.h"
#include "platform/RigidBody.h"
#include "platform/Vehicle.h"
#include "scenes/SoundClips.h"
#include "state/ObjectNames.h"
#include "support/TestEngine.h"
#include "world/AirportGate.h"
#include "world/CarAIMovementController.h"
#include "world/IntroCarStop.h"
#include "world/ObstaclesMainCs.h"
#include "world/RainInScene.h"
#include "world/RotateObj.h"
#include "world/UVMapping.h"
#include "world/WheelRotation.h"

#include <gtest/gtest.h>

using platform::Object;
using platform::Vec3;

namespace {

struct Props : ::testing::Test {
    TestEngine t;
    // The callback fills the test's own pointers through its captures, so they can be used once
    // open has returned. They stay good until the object is deleted or the scene closes.
    void open(const std::function<void(platform::Scene&)>& build) {
        t.engine.scenes().add("Props", build);
        ASSERT_TRUE(t.engine.start("Props"));
    }
    // Matches by the clip's name among the sound events and counts since the engine was made, so
    // repeated plays add up.
    int sounds(const platform::ClipRef& clip) {
        int n = 0;
        for (const auto& e : t.events)
            n += e.level == platform::Log::Level::Sound && e.text == clip->name;
        return n;
    }
};

// A traffic car at the origin on a path along x (standing still: speed 0), with a long tween running, and
// the player's car somewhere on the z axis.
struct Traffic : Props {
    Object* car = nullptr;
    Object* player = nullptr;
    CarAIMovementController* ai = nullptr;
    platform::PathFollower* path = nullptr;

    void SetUp() override {
        open([this](platform::Scene& s) {
            car = &s.createObject("TrafficCar");
            path = &car->addComponent<platform::PathFollower>();
            path->points = {Vec3(0, 0, 0), Vec3(500, 0, 0)};
            // With speed 0 the car stays at the origin even while its path counts as moving, so
            // the d given to at() is exactly the distance between the two cars.
            path->speed = 0.0f;
            ai = &car->addComponent<CarAIMovementController>();
            player = &s.createObject("PlayerCar");
            player->setTag(Tags::Player);
            player->transform().setPosition(Vec3(0, 0, 200));
        });
        // At 1000 s the tween outlasts every test here, so it cannot end by itself, and its state
        // shows whether the controller paused, cancelled or released it.
        t.engine.tweens().start(platform::scaleTo(*car, Vec3(2.0f)).time(1000.0f));
    }
    // One frame with the player at distance d.
    void at(float d) {
        player->transform().setPosition(Vec3(0, 0, d));
        t.frames(1);
    }
    // Tells whether the path follower is running, not whether the car changes place, which it does
    // not at speed 0.
    bool moving() { return path->moving(); }
};

} // namespace

// The hold sets in below 10 and ends above 10, and at exactly 10 the car keeps the state it had.
// That is why 10 is tried twice, once while driving and once while held.
TEST_F(Traffic, HoldsJustUnderTenAndDrivesOnPastTen) {
    at(20.0f);
    EXPECT_TRUE(moving());
    EXPECT_FALSE(ai->_isPause);
    at(10.0f); // exactly 10: neither hold nor release
    EXPECT_TRUE(moving());
    at(9.99f);
    EXPECT_TRUE(ai->_isPause);
    EXPECT_FALSE(moving());
    EXPECT_TRUE(t.engine.tweens().isPaused(*car));
    at(10.0f);
    EXPECT_FALSE(moving());
    at(10.01f);
    EXPECT_TRUE(moving());
    EXPECT_FLOAT_EQ(ai->dis, 10.01f);
    // Resuming does not let the paused tween go on.
    EXPECT_TRUE(t.engine.tweens().isPaused(*car));
}

// In this band the state flips on every frame: the first frame at 70 pauses the car, the next one
// resumes it, and so on. The opening frame at 20 makes sure the row starts from a moving car.
TEST_F(Traffic, BetweenFiftyAndAHundredPausesAndResumesInTurn) {
    at(20.0f);
    std::vector<bool> seen;
    for (int i = 0; i < 6; ++i) {
        at(70.0f);
        seen.push_back(moving());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false, true}));
}

// Beyond 100 the car stays paused frame after frame, unlike in the band below. It is let go at 40,
// which is under 50 and so outside the flipping band.
TEST_F(Traffic, FarCarStaysPausedUntilThePlayerIsWithinAHundred) {
    at(20.0f);
    at(150.0f);
    EXPECT_FALSE(ai->_isAnimating);
    for (int i = 0; i < 30; ++i) {
        at(150.0f);
        EXPECT_FALSE(moving());
    }
    at(100.0f); // strict: 100 is not within range
    EXPECT_FALSE(moving());
    at(40.0f);
    EXPECT_TRUE(moving());
    EXPECT_TRUE(ai->_isAnimating);
}

TEST_F(Traffic, AHitCarNeverMovesAgain) {
    at(20.0f);
    ai->OnCarhit();
    EXPECT_TRUE(ai->_isCollision);
    EXPECT_FALSE(moving());
    // A hit cancels the tween altogether, where holding the car only pauses it.
    EXPECT_FALSE(t.engine.tweens().isTweening(*car));
    // The distances cover plain driving, the hold under 10, the flipping band, the far pause and
    // the return from it. No one of them may set a hit car going again.
    for (float d : {20.0f, 5.0f, 70.0f, 150.0f, 40.0f}) {
        at(d);
        EXPECT_FALSE(moving()) << d;
    }
}

TEST_F(Traffic, EnableStartsFromTheBeginningAndDeleteRemovesTheCar) {
    // The car now really moves, about 10 units along x. With the player 20 away on z the distance
    // stays between 20 and 23, clear of the ranges that would pause it.
    path->speed = 10.0f;
    at(20.0f);
    t.seconds(1.0);
    EXPECT_GT(car->transform().position().x, 9.0f);
    ai->PauseMovement();
    // Enabling differs from resuming in two ways: the car goes back to the first point of its
    // path, and the paused tween runs on.
    ai->EnableMovement();
    EXPECT_EQ(car->transform().position(), Vec3(0, 0, 0));
    EXPECT_TRUE(moving());
    EXPECT_FALSE(t.engine.tweens().isPaused(*car));
    ai->deleteHumoid();
    // The deletion shows after a frame, so the check looks the car up by name and no longer uses
    // the car or ai pointers.
    t.frames(1);
    EXPECT_EQ(t.scene().find("TrafficCar"), nullptr);
}

// With no player to measure against and no path to drive, five frames leave both flags true. The
// calls that follow must cope with the absent path, and a hit is still recorded.
TEST_F(Props, TrafficCarWithoutPlayerOrPathKeepsItsFlags) {
    CarAIMovementController* ai = nullptr;
    open([&](platform::Scene& s) { ai = &s.createObject("Lonely").addComponent<CarAIMovementController>(); });
    t.frames(5);
    EXPECT_TRUE(ai->_isAnimating);
    EXPECT_TRUE(ai->_isPause);
    ai->PauseMovement();
    ai->resumeMovement();
    ai->DisableMovement();
    ai->OnCarhit();
    EXPECT_TRUE(ai->_isCollision);
}

TEST_F(Props, IntroStopFreezesThePlayerCarAndBringsUpTheIntroPage) {
    Object* car = nullptr;
    IntroCarStop* stop = nullptr;
    Object* introPanel = nullptr;
    open([&](platform::Scene& s) {
        car = &s.createObject("MenuCar");
        car->setTag(Tags::Player);
        car->addComponent<platform::RigidBody>();
        car->addComponent<platform::VehicleController>();
        for (const char* tag : {"FrontLeft", "FrontRight", "BackLeft", "BackRight"}) {
            Object& wheel = s.createObject(tag, car);
            wheel.setTag(tag);
            wheel.addComponent<platform::VehicleWheel>();
        }
        Object& body = s.createObject("Body", car);
        body.setTag(Tags::PlayerBody);

        auto& menu = s.createObject("Menu").addComponent<MenuHandler>();
        auto addPage = [&](const std::string& name) -> UIparent* {
            Object& page = s.createObject(name);
            auto* group = &page.addComponent<UIparent>();
            Object& panel = s.createObject(name + "Panel", &page);
            panel.transform().setPosition(Vec3(0.5f, 0.5f, 1.0f));
            auto& slide = panel.addComponent<MoveUIBase>();
            slide.xDir = true;
            slide.left = true;
            slide.time = 0.5f;
            if (name == "Intro") introPanel = &panel;
            return group;
        };
        menu.ms_introUI = addPage("Intro");
        menu.ms_settingsUI = addPage("Settings");
        menu.ms_gameModeUI = addPage("GameMode");
        stop = &s.createObject("Stop").addComponent<IntroCarStop>();
    });
    t.frames(1);
    // The wheels were created front left first, yet the list begins with BackLeft and ends with
    // FrontRight, so its order is not the order of creation.
    ASSERT_EQ(stop->mscript_wheel.size(), 4u);
    EXPECT_EQ(stop->mscript_wheel[0]->object().tag(), "BackLeft");
    EXPECT_EQ(stop->mscript_wheel[3]->object().tag(), "FrontRight");
    // The panel was built at its shown place, so reading -0.5 after this second shows that the
    // page has been slid out before the car arrives.
    t.seconds(1.0);
    EXPECT_FLOAT_EQ(introPanel->transform().position().x, -0.5f);

    stop->onTriggerEnter(*car); // the car's root is tagged "Player": not the body
    EXPECT_FALSE(car->getComponent<platform::RigidBody>()->isKinematic);
    // The stop answers to the body, a child of the car, but freezes the rigid body on the car's
    // root and switches off all four wheels.
    stop->onTriggerEnter(*t.scene().findWithTag(Tags::PlayerBody));
    EXPECT_TRUE(car->getComponent<platform::RigidBody>()->isKinematic);
    for (platform::VehicleWheel* wheel : stop->mscript_wheel)
        EXPECT_FALSE(wheel->enabled()) << wheel->object().tag();
    t.seconds(1.0);
    EXPECT_FLOAT_EQ(introPanel->transform().position().x, 0.5f);
}

TEST_F(Props, GateHitByThePlayerBecomesOneFreeBody) {
    AirportGate* gate = nullptr;
    Object* player = nullptr;
    Object* stranger = nullptr;
    open([&](platform::Scene& s) {
        AddSoundSet(s);
        gate = &s.createObject("Gate").addComponent<AirportGate>();
        player = &s.createObject("Car");
        player->setTag(Tags::Player);
        stranger = &s.createObject("Truck");
    });
    t.frames(1);
    gate->onCollision(*stranger);
    // The gate has no rigid body until the player hits it, and a hit by an untagged object does
    // not give it one.
    EXPECT_EQ(gate->object().getComponent<platform::RigidBody>(), nullptr);
    gate->onCollision(*player);
    platform::RigidBody* body = gate->object().getComponent<platform::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 0.0f);
    // The same object is tagged as the car's body for the second hit, which shows that either tag
    // counts. The sound plays again, but no second rigid body is added.
    player->setTag(Tags::PlayerBody);
    gate->onCollision(*player);
    t.frames(1);
    EXPECT_EQ(gate->object().getComponents<platform::RigidBody>().size(), 1u);
    EXPECT_EQ(sounds(GameSoundClips().hit), 2);
}

TEST_F(Props, RainComesAndGoesEveryPeriodAndTheLightEases) {
    RainInScene* rain = nullptr;
    Object* drops = nullptr;
    platform::Light* light = nullptr;
    platform::AudioSource* sound = nullptr;
    open([&](platform::Scene& s) {
        Object& weather = s.createObject("Weather");
        rain = &weather.addComponent<RainInScene>();
        rain->mf_rainTime = 30.0f;
        drops = &s.createObject("Drops", &weather);
        Object& sun = s.createObject("Sun");
        sun.setTag(Tags::Light);
        light = &sun.addComponent<platform::Light>();
        light->intensity = 0.5f;
        Object& speaker = s.createObject("Speaker");
        speaker.setTag(Tags::RainSound);
        sound = &speaker.addComponent<platform::AudioSource>();
        sound->clip = GameSoundClips().rain;
        sound->loop = true;
    });
    // Frame n (from 1) ends 30 − n/60 seconds before the change; allow a frame either side for rounding.
    auto runTo = [&](double seconds) {
        // Takes a time since the start and runs just the frames still due: runTo(30.1) after
        // runTo(29.9) is 1806 - 1794 = 12 frames. Calls must therefore come in rising order.
        t.frames(static_cast<int>(std::lround(seconds * 60.0)) - t.engine.time().frameCount);
    };
    float expected = 0.5f;
    runTo(29.9);
    EXPECT_FALSE(drops->activeSelf());
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    runTo(30.1);
    EXPECT_TRUE(drops->activeSelf());
    EXPECT_TRUE(rain->mb_dark);
    EXPECT_TRUE(sound->isPlaying());
    // The volume climbs from 0 to 1 over a second, so 0.1 s after the change it is near 0.1. The
    // tolerance of 0.04 is a little over two frames of the fade.
    EXPECT_NEAR(sound->volume, 0.1f, 0.04f) << "the rain fades in";
    EXPECT_LT(light->intensity, 0.5f);
    runTo(59.9);
    // Each frame closes a sixtieth of the gap between the light and its target. The gap starts at
    // 0.5 - 0.1 = 0.4, and after 29.9 s, or 1794 frames, practically nothing of it is left.
    expected = 0.1f + 0.4f * std::pow(1.0f - 1.0f / 60.0f, 1794.0f); // about 30 s of easing toward 0.1
    EXPECT_NEAR(light->intensity, expected, 0.01f);
    EXPECT_TRUE(drops->activeSelf());
    runTo(60.1);
    EXPECT_FALSE(drops->activeSelf());
    EXPECT_TRUE(sound->isPlaying()) << "the rain fades out over a second";
    EXPECT_LT(sound->volume, 1.0f);
    EXPECT_GT(sound->volume, 0.7f);
    // 1.1 s after the rain stopped the fade is over, and the source itself has stopped rather than
    // playing on at volume 0.
    runTo(61.1);
    EXPECT_FALSE(sound->isPlaying());
    runTo(89.9);
    EXPECT_NEAR(light->intensity, 0.5f, 0.01f);
    EXPECT_FALSE(drops->activeSelf());
    runTo(90.1);
    EXPECT_TRUE(drops->activeSelf());
    EXPECT_FLOAT_EQ(rain->mf_saveTime, 30.0f);
}

// With a period of 0 a change would be due on every frame. Checking after each of ten frames
// catches drops that show on just some of them.
TEST_F(Props, RainWithNoPeriodNeverFlickers) {
    Object* drops = nullptr;
    open([&](platform::Scene& s) {
        Object& weather = s.createObject("Weather");
        weather.addComponent<RainInScene>().mf_rainTime = 0.0f;
        drops = &s.createObject("Drops", &weather);
    });
    for (int i = 0; i < 10; ++i) {
        t.frames(1);
        EXPECT_FALSE(drops->activeSelf()) << i;
    }
}

TEST_F(Props, EachObstacleGetsADuplicateOnTheEyeCamLayer) {
    Object* obstacle = nullptr;
    Object* plain = nullptr;
    auto mesh = std::make_shared<platform::Mesh>();
    open([&](platform::Scene& s) {
        Object& group = s.createObject("Obstacles");
        // The doubled group makes the cone's world scale (2, 6, 2), while its local scale is (1,
        // 3, 1). The duplicate hangs under the cone, so it needs a local scale of 0.5 to come out
        // at (1, 3, 1) in the world.
        group.transform().setLocalScale(Vec3(2.0f));
        obstacle = &s.createObject("Cone", &group);
        obstacle->setTag(Tags::Obstacle);
        obstacle->transform().setPosition(Vec3(4, 0, 6));
        obstacle->transform().setRotation(platform::angleAxis(30.0f, Vec3(0, 1, 0)));
        obstacle->transform().setLocalScale(Vec3(1.0f, 3.0f, 1.0f));
        obstacle->addComponent<platform::Renderer>().mesh = mesh;
        plain = &s.createObject("Barrel");
        plain->setTag(Tags::Obstacle);
        s.createObject("Manager").addComponent<ObstaclesMainCs>();
    });
    t.frames(1);
    ASSERT_EQ(obstacle->children().size(), 1u);
    Object& duplicate = *obstacle->children().front();
    EXPECT_EQ(duplicate.name(), "DuplicatedObstacle");
    EXPECT_EQ(duplicate.tag(), "DuplicatedObstacle");
    EXPECT_EQ(duplicate.layer(), 8);
    EXPECT_EQ(duplicate.getComponent<platform::Renderer>()->mesh, mesh);
    const Vec3 p = duplicate.transform().position();
    EXPECT_NEAR(glm::distance(p, Vec3(4, 0, 6)), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(duplicate.transform().rotation(), obstacle->transform().rotation())), 1.0f,
                1e-6f);
    // The obstacle's local scale becomes the duplicate's world scale, whatever the parents add.
    const Vec3 scale = duplicate.transform().lossyScale();
    EXPECT_NEAR(scale.x, 1.0f, 1e-6f);
    EXPECT_NEAR(scale.y, 3.0f, 1e-6f);
    EXPECT_EQ(plain->children().size(), 1u); // no renderer: a duplicate without a mesh
    // The duplicates carry a tag of their own, so a search for obstacles still finds the two
    // originals and not four objects.
    EXPECT_EQ(t.scene().findAllWithTag(Tags::Obstacle).size(), 2u);
}

TEST_F(Props, SpinsTurnAtTheirRatesAboutTheirOwnAxes) {
    Object* wheel = nullptr;
    Object* sign = nullptr;
    open([&](platform::Scene& s) {
        wheel = &s.createObject("Wheel");
        wheel->transform().setRotation(platform::angleAxis(90.0f, Vec3(0, 1, 0)));
        wheel->addComponent<WheelRotation>();
        sign = &s.createObject("Sign");
        sign->transform().setRotation(platform::angleAxis(90.0f, Vec3(1, 0, 0)));
        sign->addComponent<RotateObj>();
    });
    t.seconds(0.5);
    // In half a second the wheel turns 100 degrees about x, or 200 a second, and the sign 40
    // degrees about y, or 80 a second. The turn stands to the right of the starting rotation
    // because it is about the object's own axis; on the left it would be about the world's.
    const platform::Quat wheelWant =
        platform::angleAxis(90.0f, Vec3(0, 1, 0)) * platform::angleAxis(100.0f, Vec3(1, 0, 0));
    const platform::Quat signWant =
        platform::angleAxis(90.0f, Vec3(1, 0, 0)) * platform::angleAxis(40.0f, Vec3(0, 1, 0));
    EXPECT_NEAR(std::abs(glm::dot(wheel->transform().rotation(), wheelWant)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(sign->transform().rotation(), signWant)), 1.0f, 1e-5f);
    // Paused game: no turning.
    const platform::Quat held = sign->transform().rotation();
    // Frames still run at a time scale of 0, but no game time passes in them, so the rotation has
    // to stay exactly equal.
    t.engine.time().timeScale = 0.0f;
    t.seconds(1.0);
    EXPECT_EQ(sign->transform().rotation(), held);
}

TEST_F(Props, TextureOffsetScrollsWithoutEverWrapping) {
    UVMapping* own = nullptr;
    UVMapping* other = nullptr;
    UVMapping* still = nullptr;
    platform::Renderer* water = nullptr;
    platform::Renderer* board = nullptr;
    open([&](platform::Scene& s) {
        Object& billboard = s.createObject("Billboard");
        board = &billboard.addComponent<platform::Renderer>();
        board->textureOffset = platform::Vec2(0.25f, 0.75f);
        own = &billboard.addComponent<UVMapping>();
        own->mb_IsXMovement = true;
        own->mf_XSpeed = 0.5f;
        own->mf_YSpeed = 9.0f; // not moving in y
        Object& lake = s.createObject("Lake");
        water = &lake.addComponent<platform::Renderer>();
        Object& driver = s.createObject("Driver");
        other = &driver.addComponent<UVMapping>();
        other->_Material = water;
        other->mb_IsYMovement = true;
        other->mf_YSpeed = -0.3f;
        still = &s.createObject("Still").addComponent<UVMapping>();
    });
    // Ten seconds at 0.5 add 5 to the starting 0.25, and the offset must read 5.25, not a wrapped
    // 0.25. The lake goes to -3 in the same way, from -0.3 a second.
    t.seconds(10.0);
    EXPECT_NEAR(board->textureOffset.x, 0.25f + 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(board->textureOffset.y, 0.75f);
    EXPECT_NEAR(water->textureOffset.y, -3.0f, 1e-3f);
    // A mapping without a renderer of its own or a given one runs the ten seconds and still has
    // none. The billboard's mapping was given none either and took the one on its own object.
    EXPECT_EQ(still->_Material.get(), nullptr);
    EXPECT_EQ(own->_Material.get(), board);
}

// The lookup minds upper and lower case and gives -1 for an unknown name. Every number from 0 to 8
// must come back from its own name, so no two of those layers can share one.
TEST(Layers, NamesHaveFixedNumbers) {
    EXPECT_EQ(platform::layerNumber("Default"), 0);
    EXPECT_EQ(platform::layerNumber("EyeCamLayer"), 8);
    EXPECT_EQ(platform::layerNumber("eyecamlayer"), -1);
    EXPECT_EQ(platform::layerNumber(""), -1);
    for (int n = 0; n <= 8; ++n)
        EXPECT_EQ(platform::layerNumber(platform::layerName(n)), n);
    EXPECT_EQ(platform::layerName(9), "");
    EXPECT_EQ(platform::layerName(-1), "");
}
