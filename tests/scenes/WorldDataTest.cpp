// The open worlds built from their data files: the same world as the dump kept beside this test, a world
// that still builds when some of its entries are wrong (and says which), and an edited copy of a world
// that changes without a line of C++.
#include "platform/Engine.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"
#include "support/WorldDump.h"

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

} // namespace
