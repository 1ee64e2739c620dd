#include "platform/render/FrameFences.h"

#include "support/RenderTest.h"

// Many frames submitted back to back leave no more than the depth unfinished.
TEST_F(RenderTest, FrameFencesKeepAtMostTheirDepthOfFramesUnfinished) {
    start([](platform::Scene& scene) { addCamera(scene, platform::Vec3(0, 0, -5)); });
    for (std::size_t depth : {std::size_t{1}, std::size_t{2}}) {
        platform::render::FrameFences fences(depth);
        for (int i = 0; i < 12; ++i) {
            frame();
            fences.frameSubmitted();
            EXPECT_LE(fences.inFlight(), depth) << "depth " << depth << ", frame " << i;
        }
    }
}
