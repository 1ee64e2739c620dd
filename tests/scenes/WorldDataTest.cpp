// The open worlds built from their data files: the same world as the dump kept beside this test, a world
// that still builds when some of its entries are wrong (and says which), and an edited copy of a world
// that changes without a line of C++.
#include "scenes/WorldData.h"

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "scenes/WorldKit.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"
#include "support/WorldDump.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kDumps = std::filesystem::path(TARMAC_TEST_DIR) / "scenes" / "worlds";

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The world as the menu leaves it with the first car and the buttons, dumped before its first frame.
std::string builtWorld(const std::string& scene) {
    TestEngine game;
    StaticVariables::sv_gameModeSelected = scene;
    StaticVariables::sv_carSelectedNumber = 0;
    StaticVariables::sv_btnController = true;
    StaticVariables::sv_steeringControl = false;
    EXPECT_TRUE(game.engine.start(scene));
    std::string dump = WorldDump::of(game.scene());
    if (const auto* sites = game.scene().path("CheckPointGateSites"))
        for (const platform::Vec3& p : *sites)
            dump += "CheckPointGateSites " + WorldDump::vec(p) + "\n";
    return dump;
}

class WorldFromData : public ::testing::TestWithParam<std::string> {};

TEST_P(WorldFromData, IsTheWorldOfTheKeptDump) {
    const std::string dump = builtWorld(GetParam());
    const std::filesystem::path kept = kDumps / (GetParam() + ".txt");
    // TARMAC_WRITE_WORLD_DUMPS=1 writes the dumps afresh, for a change to a world that is meant.
    if (const char* write = std::getenv("TARMAC_WRITE_WORLD_DUMPS"); write && std::string(write) == "1") {
        std::ofstream(kept, std::ios::binary) << dump;
        GTEST_SKIP() << "wrote " << kept;
    }
    const std::string expected = readText(kept);
    ASSERT_FALSE(expected.empty()) << kept;
    std::istringstream a(dump), b(expected);
    std::string got, want;
    int line = 0;
    while (true) {
        const bool more = static_cast<bool>(std::getline(a, got));
        const bool wanted = static_cast<bool>(std::getline(b, want));
        ++line;
        if (!more && !wanted) break;
        ASSERT_EQ(got, want) << GetParam() << " differs from " << kept << " at line " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(OpenWorlds, WorldFromData,
                         ::testing::Values(SceneNames::Traffic, SceneNames::FreeRoam,
                                           SceneNames::CheckPoint));

// A world read from text, built into a fresh scene of its own.
struct BuiltCopy {
    TestEngine game;
    WorldData::World world;
    explicit BuiltCopy(const std::string& text) : world(WorldData::Parse(text, "copy.json")) {
        StaticVariables::sv_gameModeSelected = SceneNames::FreeRoam;
        EXPECT_TRUE(game.engine.start(SceneNames::FreeRoam));
        platform::Scene& scene = game.scene();
        for (platform::Object* o : scene.objects())
            o->destroy();
        BuildOpenWorld(scene, world);
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> lines;
        for (const LoggedEvent& e : game.events)
            if (e.level == platform::Log::Level::Error) lines.push_back(e.text);
        return lines;
    }
    int count(const std::string& name) {
        int n = 0;
        for (const platform::Object* o : game.scene().objects())
            n += !o->destroyed() && o->name() == name;
        return n;
    }
};

std::string shippedText(const std::string& name) {
    return readText(platform::resourceFolder() / "worlds" / (name + ".json"));
}

// Replaces the first `from` in the text with `to`.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(WorldData, ShippedWorldsHaveNoProblems) {
    for (const std::string& name : {SceneNames::Traffic, SceneNames::FreeRoam, SceneNames::CheckPoint}) {
        const WorldData::World& w = WorldData::Shipped(name);
        for (const WorldData::Problem& p : w.problems)
            ADD_FAILURE() << p.text();
        EXPECT_FALSE(w.scenery.empty()) << name;
    }
}

// Each wrong entry is one problem naming the file, the entry and the reason; the rest is read as it stands.
TEST(WorldData, WrongEntriesAreReportedAndLeftOut) {
    struct Case {
        std::string from, to;
        std::string entry, reason; // what the problem says
    };
    const Case cases[] = {
        {R"({"kind": "water")", R"({"kind": "volcano")", "scenery[20]", "unknown kind \"volcano\""},
        {R"("count": 28, "seed": 600)", R"("count": -3, "seed": 600)", "scenery[23]",
         "\"count\" is out of range"},
        {R"({"car": 7,)", R"({"car": 12,)", "traffic[0]", "\"car\" is out of range"},
        {R"("speed": 14, "start": 0.7)", R"("speed": "fast", "start": 0.7)", "traffic[2]",
         "\"speed\" is not a number"},
        {R"({"kind": "Barrel", "from": [-112, -104])", R"({"kind": "Crate", "from": [-112, -104])",
         "obstacles[0]", "unknown obstacle \"Crate\""},
        {R"("line": "country", "spacing": 150)", R"("line": "lane", "spacing": 150)", "diamonds.along[0]",
         "no line named \"lane\""},
        {R"("at": [-95, -160])", R"("at": [-95, -16000])", "scenery[3]", "out of range"},
    };
    const std::string shipped = shippedText(SceneNames::FreeRoam);
    const WorldData::World whole = WorldData::Parse(shipped, "copy.json");
    for (const Case& c : cases) {
        const WorldData::World w = WorldData::Parse(edited(shipped, c.from, c.to), "copy.json");
        ASSERT_EQ(w.problems.size(), 1u) << c.to;
        const std::string text = w.problems[0].text();
        EXPECT_EQ(w.problems[0].file, "copy.json");
        EXPECT_EQ(w.problems[0].entry, c.entry) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // Only the wrong entry is missing.
        EXPECT_EQ(w.scenery.size() + w.traffic.size() + w.obstacles.size() + w.diamonds.along.size() + 1,
                  whole.scenery.size() + whole.traffic.size() + whole.obstacles.size() +
                      whole.diamonds.along.size())
            << text;
    }
}

TEST(WorldData, BrokenFilesAreOneProblemEach) {
    EXPECT_EQ(WorldData::Parse("{ not json", "a.json").problems.at(0).text(), "a.json: the file: not JSON");
    EXPECT_EQ(WorldData::Parse("[1, 2]", "b.json").problems.at(0).text(),
              "b.json: the file: not a JSON object");
    EXPECT_EQ(WorldData::Parse(R"({"scenry": []})", "d.json").problems.at(0).text(),
              "d.json: scenry: unknown section, not read");
    EXPECT_EQ(WorldData::Read("/nonexistent/c.json", "c.json").problems.at(0).text(),
              "c.json: the file: cannot be read");
}

// A world with wrong entries still builds from the rest, and says what it left out.
TEST(WorldData, AWorldWithWrongEntriesStillBuilds) {
    std::string text =
        edited(shippedText(SceneNames::FreeRoam), R"({"kind": "water")", R"({"kind": "volcano")");
    text = edited(text, R"({"car": 7,)", R"({"car": 0,)");
    BuiltCopy copy(text);
    const std::vector<std::string> errors = copy.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "world: copy.json: scenery[20]: unknown kind \"volcano\"");
    EXPECT_NE(errors[1].find("world: copy.json: traffic[0]: \"car\" is out of range"), std::string::npos)
        << errors[1];
    EXPECT_EQ(copy.count("Water"), 0);
    EXPECT_EQ(copy.count("TrafficCar"), 5);
    EXPECT_EQ(copy.count("Diamond"), 25);
    EXPECT_EQ(copy.count("AirportGate"), 1);
}

// Moving a diamond run in the data moves its diamonds in the world: no C++ is touched.
TEST(WorldData, AMovedDiamondRunMovesItsDiamonds) {
    const std::string shipped = shippedText(SceneNames::FreeRoam);
    const std::string moved = edited(shipped, R"({"from": [66, 0], "to": [279, 0], "count": 4})",
                                     R"({"from": [0, 66], "to": [0, 270], "count": 4})");
    auto diamonds = [](BuiltCopy& copy) {
        std::vector<platform::Vec3> at;
        for (const platform::Object* o : copy.game.scene().objects())
            if (!o->destroyed() && o->name() == "Diamond") at.push_back(o->transform().position());
        return at;
    };
    BuiltCopy before(shipped), after(moved);
    EXPECT_TRUE(before.errors().empty());
    EXPECT_TRUE(after.errors().empty());
    const auto a = diamonds(before), b = diamonds(after);
    ASSERT_EQ(a.size(), b.size());
    int changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (glm::length(a[i] - b[i]) < 1e-3f) continue;
        ++changed;
        // The run went from the eastern link to the northern one: on x = 0, in a lane, north of the village.
        EXPECT_NEAR(std::abs(b[i].x), 3.0f, 1e-3f);
        EXPECT_GT(b[i].z, 66.0f);
        EXPECT_LT(b[i].z, 270.0f);
    }
    EXPECT_EQ(changed, 4);
}

} // namespace
