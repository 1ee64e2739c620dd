// The layers of docs/architecture.md, checked on the sources: the engine knows nothing of the game, the
// game's subsystems nothing of the scene builders and front-ends, the builders nothing of the front-ends.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSources = fs::path(TARMAC_RESOURCE_DIR).parent_path() / "src";

// "folder/File.h: includes other/Thing.h" for every project include of the files under `folder` whose first
// folder is not one of `allowed`.
std::vector<std::string> strayIncludes(const std::string& folder, const std::set<std::string>& allowed) {
    const std::regex include(R"re(^\s*#\s*include\s+"([a-z]+)/([^"]+)")re");
    std::vector<std::string> stray;
    for (const auto& entry : fs::recursive_directory_iterator(kSources / folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, include) && !allowed.count(m[1].str()))
                stray.push_back(fs::relative(entry.path(), kSources).string() + ": includes " + m[1].str() +
                                "/" + m[2].str());
    }
    return stray;
}

} // namespace

TEST(IncludeLayers, EachLayerIncludesOnlyWhatItMay) {
    ASSERT_TRUE(fs::is_directory(kSources / "platform")) << kSources;
    const std::set<std::string> game = {"platform", "state", "boot", "menu", "gui", "world", "controls"};
    std::set<std::string> builders = game;
    builders.insert("scenes");
    struct Case {
        std::string folder;
        std::set<std::string> allowed;
    };
    const Case cases[] = {{"platform", {"platform"}},
                          {"state", game},
                          {"boot", game},
                          {"menu", game},
                          {"gui", game},
                          {"world", game},
                          {"controls", game},
                          {"scenes", builders}};
    for (const Case& c : cases)
        EXPECT_EQ(strayIncludes(c.folder, c.allowed), std::vector<std::string>{}) << c.folder;
}
