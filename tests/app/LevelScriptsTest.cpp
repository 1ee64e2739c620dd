// The committed level scripts (tests/levels): each plays its level to the win page with the driving
// controls through the headless runner, from the start of "Traffic"; their routes are the levels' own.
// Also the scripted driver's commands themselves.
#include "app/Script.h"
#include "scenes/LevelContent.h"
#include "scenes/StuntCourse.h"
#include "scenes/StuntScenes.h"
#include "support/HeadlessRun.h"

#include <cstdio>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The tests folder is looked up beside the resource folder. This relies on TARMAC_RESOURCE_DIR
// having no slash at its end, because parent_path would then only strip the slash.
std::filesystem::path scriptDir() {
    return std::filesystem::path(TARMAC_RESOURCE_DIR).parent_path() / "tests" / "levels";
}

// A file that cannot be opened gives an empty string and no error, so a caller that needs the file
// has to check for that.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Level 1 and the even levels are stunts, which leaves 3, 5, 7 and 9 as checkpoint runs.
bool isStunt(int level) {
    return level == 1 || level % 2 == 0;
}
// The stunt course of a stunt level: 1, 2, 4, 6, 8, 10 play courses 1 to 6.
int courseOf(int level) {
    // Level 10 gives 10 / 2 + 1 = 6. Ask only for levels where isStunt holds: level 3 would give
    // 2, which is level 2's course.
    return level == 1 ? 1 : level / 2 + 1;
}

std::string levelFile(int level) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "level%02d.txt", level);
    return buf;
}

// A route as a script writes it: "x z" pairs, two decimals.
std::string routeText(const std::vector<platform::Vec3>& route) {
    std::string out;
    char buf[64];
    for (const platform::Vec3& p : route) {
        // Height is dropped, since a drive command takes only x and z. Rounding to two decimals
        // moves a coordinate by at most 0.005, which is why the comparison with the committed
        // scripts allows 0.006.
        std::snprintf(buf, sizeof buf, "%s%.2f %.2f", out.empty() ? "" : " ", static_cast<double>(p.x),
                      static_cast<double>(p.z));
        out += buf;
    }
    return out;
}

// The routes a level's script drives, in order: to the zone, then the checkpoints or the course.
std::vector<std::vector<platform::Vec3>> levelRoutes(int level) {
    // The order and the count must match the drive commands levelScript writes, because the
    // scripts are compared with this list index by index.
    return {RouteToZone(level), isStunt(level) ? StuntCourseLine(courseOf(level)) : CheckpointRoute(level)};
}

// The script of a level, written from the levels' routes.
std::string levelScript(int level) {
    const std::vector<std::vector<platform::Vec3>> routes = levelRoutes(level);
    std::string s = "# Level " + std::to_string(level) +
                    (isStunt(level) ? ": a stunt course" : ": a checkpoint run") +
                    ", won with the pedals and the steering from the start of \"Traffic\".\n"
                    "# Written by LevelScripts.DISABLED_WriteScripts from the levels' routes.\n";
    // Level 4 starts with z2 at 4 and must end with 5. Level 1 needs no line, as nothing comes
    // before it.
    if (level > 1) s += "pref int z2 " + std::to_string(level) + " # the levels before are won\n";
    s += "press Tutorial # bring up the driving controls\nwait 0.5\n";
    s += "# to the level's zone, where the play button comes up\n";
    // With "stop" the car comes to rest at the end of the route, so it is still in the zone when
    // PlayGame is pressed on the next line.
    s += "drive " + routeText(routes[0]) + " stop max 90\n";
    s += "press PlayGame\n";
    if (isStunt(level)) {
        char scene[32];
        // A stunt level loads a scene of its own, so the script waits for that scene's line before
        // it steers along the course. A checkpoint run stays in the same scene and needs only a
        // short pause.
        std::snprintf(scene, sizeof scene, "StuntScene%02d", courseOf(level));
        s += std::string("waitfor scene: ") + scene + " max 20\nwait 0.5\n";
        s += "# the course to its finish line, with the steering wheel\n";
        s += "drive " + routeText(routes[1]) + " until LevelComplete max 150\n";
        s += "wait 1\ninspect LevelWinPage\ninspect Btn_BackToGameStunt\n";
    } else {
        s += "wait 0.5\n# through the gates against the clock\n";
        // Level 9 is the longest run: it is driven faster on its long straights.
        s += "drive " + routeText(routes[1]) + (level == 9 ? " speed 20" : "") + " until LevelComplete max " +
             std::to_string(static_cast<int>(CheckpointTime(level))) + "\n";
        s += "wait 1\ninspect LevelWinPage\ninspect Btn_BackToGame\n";
    }
    // The dump prints the preferences, and z2() reads the level unlock number from it. It has to
    // come after the win for the new number to show.
    s += "dump\n";
    return s;
}

// The routes of the drive commands of a script, in order.
std::vector<std::vector<platform::Vec2>> drivenRoutes(const std::string& script) {
    // A script that does not parse has no commands, so it gives an empty list here. Check the
    // parse error first to tell that from a script without drives.
    std::vector<std::vector<platform::Vec2>> out;
    for (const ScriptCommand& c : parseScript(script).commands)
        if (c.kind == ScriptCommand::Kind::Drive) out.push_back(c.route);
    return out;
}

// The first line with `part`, or "".
std::string first(const HeadlessRun& r, const std::string& part) {
    const std::vector<std::string> found = r.with(part);
    return found.empty() ? "" : found.front();
}

// The position printed by an inspect line ("... position=(x,y,z) ...").
std::optional<platform::Vec3> positionIn(const std::string& line) {
    const std::size_t at = line.find("position=(");
    platform::Vec3 p;
    // sscanf returns how many numbers it read, so a line cut off after x or y counts as no
    // position instead of one with zeros in it.
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, "position=(%f,%f,%f)", &p.x, &p.y, &p.z) != 3)
        return std::nullopt;
    return p;
}

// The level unlock number in the last dump, or -1.
int z2(const HeadlessRun& r) {
    // A script may dump more than once, and the last dump holds the final state. The offset 5 is
    // the length of the key with its quotes and colon, so atoi starts at the number and stops at
    // the character after it.
    const std::vector<std::string> dumps = r.with(R"("prefs":)");
    if (dumps.empty()) return -1;
    const std::size_t at = dumps.back().find(R"("z2":)");
    return at == std::string::npos ? -1 : std::atoi(dumps.back().c_str() + at + 5);
}

// Runs scripts side by side, each with its own preferences.
std::vector<HeadlessRun> runAll(const std::vector<std::string>& args) {
    // Each thread keeps a reference to its folder. Holding the folders by pointer keeps those
    // references good when the vector grows. They are declared before the futures so that they are
    // destroyed after them: a future from std::async waits for its thread, so no folder goes away
    // under a running game.
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::future<HeadlessRun>> runs;
    for (const std::string& a : args) {
        dirs.push_back(std::make_unique<TempDir>());
        runs.push_back(
            std::async(std::launch::async, [&dir = *dirs.back(), a] { return runHeadlessArgs(dir, a); }));
    }
    std::vector<HeadlessRun> out;
    // Results are collected in the order the runs were started, whichever ends first, so result i
    // belongs to argument i.
    for (auto& r : runs)
        out.push_back(r.get());
    return out;
}

} // namespace

// Writes the level scripts anew from the levels' routes, when the levels change.
TEST(LevelScripts, DISABLED_WriteScripts) {
    // GoogleTest skips a test whose name starts with DISABLED_ unless told to run those too.
    // Running it overwrites the committed scripts in place.
    for (int level = 1; level <= 10; ++level)
        std::ofstream(scriptDir() / levelFile(level)) << levelScript(level);
}

TEST(LevelScripts, TheCommittedScriptsDriveTheLevelsRoutes) {
    for (int level = 1; level <= 10; ++level) {
        const std::string script = readFile(scriptDir() / levelFile(level));
        // readFile gives "" for a missing script, and an empty script would parse without an
        // error, so this has to be checked first.
        ASSERT_FALSE(script.empty()) << levelFile(level);
        ASSERT_FALSE(parseScript(script).error)
            << levelFile(level) << " line " << parseScript(script).error->line;
        const std::vector<std::vector<platform::Vec2>> driven = drivenRoutes(script);
        const std::vector<std::vector<platform::Vec3>> wanted = levelRoutes(level);
        // The sizes are asserted, not just expected, because the loops below index both lists by
        // the wanted sizes and would read past the end of a shorter one.
        ASSERT_EQ(driven.size(), wanted.size()) << levelFile(level);
        for (std::size_t r = 0; r < wanted.size(); ++r) {
            ASSERT_EQ(driven[r].size(), wanted[r].size())
                << levelFile(level) << " route " << r + 1
                << " is not the level's; rerun DISABLED_WriteScripts";
            for (std::size_t i = 0; i < wanted[r].size(); ++i) {
                // A driven point is a Vec2, so its y holds the ground coordinate z. That is why y
                // is compared with z on the next line.
                EXPECT_NEAR(driven[r][i].x, wanted[r][i].x, 0.006f) << levelFile(level) << " route " << r + 1;
                EXPECT_NEAR(driven[r][i].y, wanted[r][i].z, 0.006f) << levelFile(level) << " route " << r + 1;
            }
        }
        // Once the level has started only the controls move the car.
        for (const ScriptCommand& c : parseScript(script).commands)
            EXPECT_NE(c.kind, ScriptCommand::Kind::Place) << levelFile(level) << " line " << c.line;
    }
}

// One level a test, so that each runs on its own core and stays far inside its time limit on a small machine.
class LevelScriptRun : public testing::TestWithParam<int> {};

TEST_P(LevelScriptRun, EveryLevelIsWonFromTheWorldAndOpensTheNext) {
    const int level = GetParam();
    SCOPED_TRACE(levelFile(level));
    TempDir dir;
    // The script is passed by its path, so the run plays the committed file itself and not text
    // generated from the routes.
    const HeadlessRun r =
        runHeadlessArgs(dir, "--scene Traffic " + (scriptDir() / levelFile(level)).string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Exactly one line is wanted: none means the level was not won, and two would mean that the
    // win was handled twice.
    EXPECT_EQ(r.with("log: LevelComplete").size(), 1u);
    EXPECT_TRUE(r.with("log: LevelFail").empty()) << first(r, "log: LevelFail");
    if (isStunt(level)) {
        char scene[32];
        std::snprintf(scene, sizeof scene, "scene: StuntScene%02d", courseOf(level));
        EXPECT_FALSE(r.with(scene).empty()) << "the zone loads the course";
    }
    EXPECT_NE(first(r, "inspect: LevelWinPage").find("active=true"), std::string::npos)
        << first(r, "inspect: LevelWinPage");
    // The win page's first button has slid onto the screen.
    const std::string button =
        first(r, isStunt(level) ? "inspect: Btn_BackToGameStunt" : "inspect: Btn_BackToGame");
    // The rectangle is read as left, top, width and height, and all four edges must lie within
    // 1280 by 800. An active page alone would not show this, since the page is active while it is
    // still sliding in.
    float x = 0, y = 0, w = 0, h = 0;
    const std::size_t rect = button.find("rect=(");
    ASSERT_NE(rect, std::string::npos) << button;
    ASSERT_EQ(std::sscanf(button.c_str() + rect, "rect=(%f,%f,%f,%f)", &x, &y, &w, &h), 4) << button;
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 800) << button;
    // The script set the number to the level itself, so one more shows that this win opened the
    // next level.
    EXPECT_EQ(z2(r), level + 1) << first(r, R"("prefs":)");
}

// Range leaves out its upper end, so this makes levels 1 to 10.
INSTANTIATE_TEST_SUITE_P(Each, LevelScriptRun, testing::Range(1, 11),
                         [](const testing::TestParamInfo<int>& info) {
                             // The zero-padded number makes names such as Level03, which are valid
                             // for GoogleTest, differ for each level and sort in level order.
                             char name[16];
                             std::snprintf(name, sizeof name, "Level%02d", info.param);
                             return std::string(name);
                         });

TEST(LevelScripts, DrivingOffTheDeckReachesTheFailPageAndTheRetriesPutTheCarBack) {
    // The course is laid out here with the same function the scenes' code offers, so the save
    // point found in the run can be compared with the layout and not with copied numbers.
    const StuntCourse::Layout course = StuntCourse::LayOut(1);
    const std::vector<HeadlessRun> runs =
        runAll({"--scene StuntScene01 " + (scriptDir() / "fail01.txt").string(),
                "--scene StuntScene01 " + (scriptDir() / "retry01.txt").string()});
    const HeadlessRun& fail = runs[0];
    ASSERT_EQ(fail.exitCode, 0) << fail.err;
    EXPECT_EQ(fail.with("log: LevelFail").size(), 1u);
    EXPECT_TRUE(fail.with("log: LevelComplete").empty());
    // Down on the grass, well below the deck.
    const std::optional<platform::Vec3> fallen = positionIn(first(fail, "inspect: #Player"));
    ASSERT_TRUE(fallen);
    // A car still on the deck would be at about the deck's height or above it. The margin of one
    // metre rules that out.
    EXPECT_LT(fallen->y, StuntCourse::kDeckHeight - 1.0f);
    EXPECT_NE(first(fail, "inspect: LevelFailPage").find("active=true"), std::string::npos);
    EXPECT_NE(first(fail, "inspect: Btn_RetryStunt").find("rect=(200,250,"), std::string::npos)
        << "the fail page has slid in: " << first(fail, "inspect: Btn_RetryStunt");
    // Below 2 accepts both a stored 1 and the -1 that z2() gives when the key is not in the dump.
    EXPECT_LT(z2(fail), 2) << "a fall unlocks nothing";

    const HeadlessRun& retry = runs[1];
    ASSERT_EQ(retry.exitCode, 0) << retry.err;
    EXPECT_EQ(retry.with("log: LevelFail").size(), 2u) << "fell off twice";
    std::vector<platform::Vec3> at;
    for (const std::string& line : retry.with("inspect: #Player"))
        if (auto p = positionIn(line)) at.push_back(*p);
    // The four positions are, in order, the start, the place after the first retry, the place
    // after restarting the level, and the same place a little later. Lines without a readable
    // position are left out above, so the count also catches those and keeps the indexes below
    // valid.
    ASSERT_EQ(at.size(), 4u) << retry.out;
    const std::optional<platform::Vec3> savePoint = positionIn(first(retry, "inspect: SavePoint1"));
    ASSERT_TRUE(savePoint);
    // The scene's save point is first matched with the layout. Only then does the next check,
    // which measures the car against the scene's object, say anything about the course.
    EXPECT_NEAR(glm::length(*savePoint - course.savePoints.front().at), 0.0f, 0.6f);
    EXPECT_LT(glm::length(at[1] - *savePoint), 1.5f) << "the retry starts at the save point passed";
    EXPECT_LT(glm::length(at[2] - at[0]), 0.1f) << "the retry of the whole level starts at the start";
    EXPECT_LT(glm::length(at[3] - at[2]), 0.05f) << "standing still";
}

// The level 3 script is played whole and then continued. It starts with z2 at 3, so the win opens
// level 4, and level 4 plays course 4 / 2 + 1 = 3, hence StuntScene03. The first point of the
// route to zone 4 is left out, because the car sets out from where the checkpoint run ended and
// not from the start of the scene.
TEST(LevelScripts, AfterDrivingOnFromAWonRunTheNextZoneOffersPlayAndTheArrowLeadsThere) {
    // Level 3 won, its result shown; "DRIVE ON", then to zone 4 along the road, and PLAY starts its course.
    const std::string script = readFile(scriptDir() / levelFile(3)) +
                               "press Btn_BackToGame\nwait 1\ninspect GoalDistance\n"
                               "drive " +
                               routeText({RouteToZone(4)[1], RouteToZone(4)[2]}) +
                               " stop max 60\n"
                               "press PlayGame\nwaitfor scene: StuntScene03 max 20\n";
    TempDir dir;
    const HeadlessRun r = runHeadless(dir, script, "--scene Traffic");
    // Only the last 3000 characters of the output are shown. The size is compared before
    // subtracting, since a shorter output would make the unsigned difference wrap.
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ(r.with("log: LevelComplete").size(), 1u);
    EXPECT_FALSE(r.with("scene: StuntScene03").empty());
    EXPECT_NE(first(r, "inspect: GoalDistance").find("active=true"), std::string::npos)
        << "the arrow says how far: " << first(r, "inspect: GoalDistance");
    const std::string result = first(r, "log: Level time: ");
    // The folder is new, so no earlier time is stored and the first win has to count as the best.
    EXPECT_NE(result.find(" new best"), std::string::npos) << result;
    EXPECT_NE(result.find(" stars "), std::string::npos) << result;
}

TEST(ScriptedDriver, FollowsTheRoadsOfTheTownWithTheSteerButtonsAndStopsAtTheEnd) {
    // Round a block of "Traffic": north, west, south, and back east in the right-hand lanes.
    TempDir dir;
    const HeadlessRun r = runHeadless(dir,
                                      "press Tutorial\nwait 0.5\n"
                                      "drive 3 -83 -77 -83 -77 -157 -3 -157 -3 -100 stop max 90\n"
                                      "inspect #Player\nwait 1\ninspect #Player\n",
                                      "--scene Traffic");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<platform::Vec3> at;
    for (const std::string& line : r.with("inspect: #Player"))
        if (auto p = positionIn(line)) at.push_back(*p);
    ASSERT_EQ(at.size(), 2u);
    // Adding 3 and 100 subtracts the route's last point (-3,-100), so this is the distance on the
    // ground from the car to that point.
    EXPECT_LT(glm::length(platform::Vec2(at[0].x + 3, at[0].z + 100)), 4.0f) << r.out;
    // The two positions are one second apart, so a car still rolling at more than half a metre a
    // second would fail here.
    EXPECT_LT(glm::length(at[1] - at[0]), 0.5f) << "it came to rest there";
}

TEST(ScriptedDriver, WithoutTheControlsOnScreenTheCarStaysAndTheDriveTimesOut) {
    // The tutorial picture is never tapped, so no pedal is on screen to press.
    TempDir dir;
    const HeadlessRun r = runHeadless(dir, "drive 3 -150 max 3\ninspect #Player\n", "--scene Traffic");
    // Code 3 is for a script that was read without an error but failed while running. A script
    // that cannot be read gives 2, as the last test of this file checks.
    EXPECT_EQ(r.exitCode, 3);
    // The car is still at z -215, 65 m short of the point, so the message shows that it never
    // moved and not just that it was slow.
    EXPECT_NE(r.err.find("script line 1: drive: the route was not driven within 3 s; point 1 of 1 (3,-150) "
                         "was not reached; the car is at (3,-215)"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.with("inspect:").empty()) << "the script stops there";
}

TEST(ScriptedDriver, WaitForEndsAtItsEventLineOrTimesOut) {
    TempDir dir;
    const HeadlessRun ok = runHeadless(dir, "waitfor scene: MainMenu max 5\ndump\n");
    ASSERT_EQ(ok.exitCode, 0) << ok.err;
    const std::vector<std::string> lines = ok.lines();
    const auto menu = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("scene: MainMenu") != std::string::npos;
    });
    ASSERT_NE(menu, lines.end());
    // The dump comes in the frame after the scene line, not seconds later.
    ASSERT_NE(menu + 1, lines.end());
    EXPECT_NE(first(ok, R"("scene":"MainMenu")").find(R"("scene":"MainMenu")"), std::string::npos);

    // The main menu never prints this text, so the wait has to end by its own limit. The message
    // repeats both the text and the limit.
    const HeadlessRun late = runHeadless(dir, "waitfor LevelComplete max 2\n");
    EXPECT_EQ(late.exitCode, 3);
    EXPECT_NE(late.err.find("script line 1: waitfor: \"LevelComplete\" did not come within 2 s"),
              std::string::npos)
        << late.err;
}

// The text after "until" or "waitfor" may hold spaces and runs up to "max" or the end of the line:
// "scene: StuntScene01 max 40" gives the text "scene: StuntScene01" and 40 seconds.
TEST(ScriptedDriver, ParsesItsCommands) {
    const ParsedScript s =
        parseScript("drive 1 2 -3.5 4 speed 9 stop until scene: StuntScene01 max 40\n"
                    "drive 5 6\nwaitfor LevelComplete max 20\nwaitfor Tag level: Level3\n");
    ASSERT_FALSE(s.error) << s.error->reason;
    ASSERT_EQ(s.commands.size(), 4u);
    const ScriptCommand& d = s.commands[0];
    EXPECT_EQ(d.kind, ScriptCommand::Kind::Drive);
    ASSERT_EQ(d.route.size(), 2u);
    EXPECT_EQ(d.route[1], platform::Vec2(-3.5f, 4.0f));
    EXPECT_EQ(d.speed, 9.0f);
    EXPECT_TRUE(d.stopAtEnd);
    EXPECT_EQ(d.until, "scene: StuntScene01");
    EXPECT_TRUE(d.hasSeconds);
    EXPECT_EQ(d.seconds, 40.0);
    // Without "max" the flag stays false, so code that runs a command must look at hasSeconds
    // before it uses seconds.
    EXPECT_FALSE(s.commands[1].hasSeconds);
    EXPECT_FALSE(s.commands[1].stopAtEnd);
    EXPECT_TRUE(s.commands[1].until.empty());
    EXPECT_EQ(s.commands[2].kind, ScriptCommand::Kind::WaitFor);
    EXPECT_EQ(s.commands[2].until, "LevelComplete");
    EXPECT_EQ(s.commands[2].seconds, 20.0);
    EXPECT_EQ(s.commands[3].until, "Tag level: Level3");
    EXPECT_FALSE(s.commands[3].hasSeconds);
}

TEST(ScriptedDriver, BadCommandsStopTheScriptBeforeItStarts) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // The limits are tried from several sides: 2e7 and 1e9 are finite but too large, nan and inf
    // are not finite, and 0 is outside a speed range that starts above it. In "waitfor max 5" the
    // word max is still taken as the limit, which leaves no text to wait for.
    const Case cases[] = {
        {"drive", "expected: drive X Z"},
        {"drive 1", "every point needs an x and a z"},
        {"drive 1 2 3", "every point needs an x and a z"},
        {"drive 1 nan", "every point needs an x and a z"},
        {"drive 1 2e7", "within 1000000 m"},
        {"drive 1 2 speed", "speed needs metres a second"},
        {"drive 1 2 speed 0", "above 0 and at most 100"},
        {"drive 1 2 speed fast", "speed must be a finite number"},
        {"drive 1 2 until", "until needs the text"},
        {"drive 1 2 max -1", "seconds must be between 0 and 1000000"},
        {"drive 1 2 max 1e9", "seconds must be between 0 and 1000000"},
        {"drive 1 2 quickly", "unexpected \"quickly\""},
        {"drive speed 5", "expected: drive X Z"},
        {"waitfor", "expected: waitfor TEXT"},
        {"waitfor max 5", "expected: waitfor TEXT"},
        {"waitfor LevelComplete max inf", "seconds must be a finite number"},
    };
    for (const Case& c : cases) {
        const ParsedScript s = parseScript(std::string("wait 1\n") + c.line + "\n");
        ASSERT_TRUE(s.error) << c.line;
        EXPECT_EQ(s.error->line, 2) << c.line;
        EXPECT_NE(s.error->reason.find(c.reason), std::string::npos) << c.line << ": " << s.error->reason;
        EXPECT_TRUE(s.commands.empty());
    }
    TempDir dir;
    // The same kind of error is sent through the binary, to show that the reason and the line
    // number reach the error output with exit code 2.
    const HeadlessRun r = runHeadless(dir, "drive 1 2 speed 0\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("script line 1: drive: speed must be above 0"), std::string::npos) << r.err;
}
