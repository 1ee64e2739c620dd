#include "platform/render/StaticBatches.h"
#include "state/StaticVariables.h"
#include "support/RenderTest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

// The open worlds' still scenery is merged into a few large meshes, and the picture stays the same.
namespace {

class WorldSceneryBatch : public RenderTestAt<640, 400>, public ::testing::WithParamInterface<const char*> {};

// The share of pixels that differ by more than a rounding step in some colour channel.
float differingShare(const platform::Image& a, const platform::Image& b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 2) {
                ++n;
                break;
            }
    return static_cast<float>(n) / static_cast<float>(a.width * a.height);
}

} // namespace

TEST_P(WorldSceneryBatch, StillSceneryIsDrawnInAFewMergedMeshesThatLookTheSame) {
    StaticVariables::sv_gameModeSelected = GetParam();
    StaticVariables::sv_carSelectedNumber = 0;
    StaticVariables::sv_btnController = true;
    ASSERT_TRUE(game.engine.start(GetParam()));
    game.frames(30);
    const platform::Image single = frame();
    const int singleDraws = stats().drawCalls;
    EXPECT_EQ(stats().batchDrawCalls, 0);
    // The same frame again once the scenery has settled and merged.
    platform::Image merged;
    for (int i = 0; i <= platform::render::StaticBatches::kSettleFrames + 1; ++i)
        merged = frame();
    EXPECT_GT(stats().batchedRenderers, 40);
    EXPECT_GT(stats().batchDrawCalls, 0);
    EXPECT_LE(stats().batchDrawCalls, 30);
    EXPECT_LT(stats().drawCalls, singleDraws);
    EXPECT_LT(differingShare(single, merged), 0.002f);
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldSceneryBatch, ::testing::Values("Traffic", "FreeRoam", "CheckPoint"),
                         [](const auto& info) { return std::string(info.param); });
