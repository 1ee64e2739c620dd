// Every save point of every stunt course lets a standing start clear what follows it: the car put there at
// rest, as "SAVE POINT" puts it, is driven at full throttle to the next save point (or through the finish)
// without falling. With the slowest and the last car.
#include "app/ScriptedDriver.h"
#include "platform/RigidBody.h"
#include "scenes/StuntCourse.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using platform::Vec3;

// The index of the course line's point nearest `at`.
std::size_t nearest(const std::vector<Vec3>& line, Vec3 at) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        if (glm::length(line[i] - at) < glm::length(line[best] - at)) best = i;
    return best;
}

// Drives from the car's place along the line's points [from, to] until `until` is logged or the points run
// out; false with why when the car falls or stalls first.
bool driveUntil(TestEngine& t, const std::vector<Vec3>& line, std::size_t from, std::size_t to,
                const std::string& until, std::string& why) {
    ScriptedDriver driver;
    ScriptedDriver::Route route;
    for (std::size_t i = from; i <= to && i < line.size(); ++i)
        route.points.push_back(platform::Vec2(line[i].x, line[i].z));
    driver.follow(route);
    const std::size_t logged = t.events.size();
    auto seen = [&](const std::string& text) {
        for (std::size_t i = logged; i < t.events.size(); ++i)
            if (t.events[i].text == text) return true;
        return false;
    };
    for (int frame = 0; frame < 60 * 40; ++frame) {
        platform::Input& in = t.engine.input();
        in.beginFrame();
        driver.observe(t.engine, TestEngine::kDt);
        in.touches = driver.act(t.engine);
        t.engine.runFrame(TestEngine::kDt);
        if (seen("LevelFail")) {
            why = "fell";
            return false;
        }
        if (until.empty() ? driver.arrived() : seen(until)) return true;
    }
    why = "did not get there within 40 s";
    return false;
}

class SavePointRetry : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(SavePointRetry, AStandingStartAtEverySavePointClearsWhatFollows) {
    const int car = GetParam();
    for (int course = 1; course <= 6; ++course) {
        const StuntCourse::Layout layout = StuntCourse::LayOut(course);
        for (std::size_t s = 0; s < layout.savePoints.size(); ++s) {
            SCOPED_TRACE("car " + std::to_string(car) + ", course " + std::to_string(course) +
                         ", save point " + std::to_string(s + 1));
            // A course of its own for each retry, so one fall cannot spoil the next.
            TestEngine t;
            StaticVariables::sv_carSelectedNumber = car - 1;
            StaticVariables::sv_gameModeSelected = SceneNames::Traffic;
            ASSERT_TRUE(t.engine.start(SceneNames::StuntScenes[static_cast<std::size_t>(course - 1)]));
            t.seconds(0.5);
            platform::Object& player = *t.scene().findWithTag(Tags::Player);
            const platform::Object& mark = *t.scene().find("SavePoint" + std::to_string(s + 1));
            // As the retry puts it, but standing.
            player.transform().setPosition(mark.transform().position() + Vec3(0, 0.4f, 0));
            player.transform().setRotation(mark.transform().rotation());
            auto* body = player.getComponent<platform::RigidBody>();
            ASSERT_NE(body, nullptr);
            body->setVelocity(Vec3(0));
            body->setAngularVelocity(Vec3(0));
            t.frames(2);
            const bool last = s + 1 == layout.savePoints.size();
            const std::size_t from = nearest(layout.line, layout.savePoints[s].at) + 1;
            const std::size_t to =
                last ? layout.line.size() - 1 : nearest(layout.line, layout.savePoints[s + 1].at);
            std::string why;
            EXPECT_TRUE(driveUntil(t, layout.line, from, to, last ? "LevelComplete" : "", why)) << why;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, SavePointRetry, ::testing::Values(1, 10));
