/*
 * Checks TreeCrowns::clearance against a plain loop that tests a ray with every crown as a sphere.
 * The loop yields the distance to the nearest entry, the whole length when nothing is hit, or 0
 * when the start is inside. Random woods and rays, with some non-finite input, go through both,
 * and the results are compared as bit patterns. The last test splits one wood over several
 * TreeCrowns and takes the smallest answer.
 */
#include "world/TreeCrowns.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using platform::Vec3;

namespace {

// Every crown, one after another: what the clearance must come to, to the last bit.
float everyCrown(const std::vector<TreeCrowns::Crown>& crowns, Vec3 from, Vec3 direction, float length,
                 float margin) {
    float reach = length;
    for (const TreeCrowns::Crown& c : crowns) {
        const Vec3 m = from - c.centre;
        const float r = c.radius + margin;
        const float b = glm::dot(m, direction);
        // Zero or less means the start is in or on the crown widened by the margin. Squaring drops
        // the sign of r, so radius 1 with margin -3 acts like a radius of 2.
        const float q = glm::dot(m, m) - r * r;
        if (q <= 0.0f) return 0.0f;
        if (b > 0.0f) continue;
        const float disc = b * b - q;
        if (disc < 0.0f) continue;
        // Distance to the near side, for a unit direction. A crown 10 straight ahead with r = 2
        // gives b = -10, q = 96, disc = 4 and t = 10 - 2 = 8. A NaN t fails the next test and
        // leaves reach as it was.
        const float t = -b - std::sqrt(disc);
        if (t >= 0.0f) reach = std::min(reach, t);
    }
    return reach;
}

// Unlike ==, this tells 0.0 from -0.0 and accepts two NaNs with the same bits.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(TreeCrownsTest, AClearWayGoesTheWholeLengthAndAStartInsideACrownGoesNowhere) {
    TreeCrowns trees;
    trees.add({Vec3(0, 3, 10), 1.5f});
    EXPECT_FLOAT_EQ(trees.clearance(Vec3(5, 3, 0), Vec3(0, 0, 1), 20.0f, 0.5f), 20.0f);
    EXPECT_FLOAT_EQ(trees.clearance(Vec3(0, 3, 0), Vec3(0, 0, 1), 20.0f, 0.5f), 8.0f);
    EXPECT_FLOAT_EQ(trees.clearance(Vec3(0, 3, 9), Vec3(0, 0, 1), 20.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(trees.clearance(Vec3(0, 3, 0), Vec3(0, 0, 1), 5.0f, 0.5f), 5.0f);
}

// Town-sized woods, cameras near and among the trees, odd crowns and odd questions: the answer is the one
// that testing every crown gives, bit for bit.
TEST(TreeCrownsTest, GivesWhatTestingEveryCrownGives) {
    std::mt19937 dice(19);
    auto in = [&dice](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(dice); };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float spread : {30.0f, 600.0f, 40000.0f}) {
        TreeCrowns trees;
        std::vector<TreeCrowns::Crown> all;
        for (int i = 0; i < 300; ++i) {
            const Vec3 at(in(-spread, spread) + 900.0f, in(2.5f, 5.0f), in(-spread, spread));
            all.push_back({at, in(1.0f, 2.6f)});
        }
        // For a finite ray and margin these three never shorten the reference answer. They sit at
        // indices 300 to 302, beyond the % 300 below, so no ray starts beside them.
        all.push_back({Vec3(nan, 3, 0), 2.0f});
        all.push_back({Vec3(inf, 3, 0), 2.0f});
        all.push_back({Vec3(900, 3, 0), nan});
        for (const TreeCrowns::Crown& c : all)
            trees.add(c);
        EXPECT_EQ(trees.size(), all.size());
        for (int i = 0; i < 4000; ++i) {
            // Mostly from beside a crown, as a camera among the trees asks.
            const TreeCrowns::Crown& near = all[dice() % 300];
            const Vec3 from = near.centre + Vec3(in(-6, 6), in(-4, 2), in(-6, 6));
            Vec3 direction(in(-1, 1), in(-0.3f, 0.8f), in(-1, 1));
            if (glm::length(direction) < 1e-3f) continue;
            direction = glm::normalize(direction);
            const float length = in(0.0f, 12.0f);
            const float margin = i % 7 == 0 ? -in(0.0f, 4.0f) : in(0.0f, 1.0f);
            const float expected = everyCrown(all, from, direction, length, margin);
            const float got = trees.clearance(from, direction, length, margin);
            ASSERT_TRUE(sameBits(got, expected))
                << "spread " << spread << " ray " << i << ": " << got << " against " << expected;
        }
        // The formula takes directions as given, without normalising. For the crown 8 ahead with r
        // = 2, (0, 0, 2) gives b = -16, disc = 196 and t = 2, while (0, 0, 0.5) gives disc = -44,
        // a miss.
        for (const Vec3 direction : {Vec3(nan, 0, 1), Vec3(0, 0, 2), Vec3(0, 0, 0.5f)})
            for (const float length : {7.0f, inf, -3.0f})
                for (const float margin : {0.6f, nan, inf}) {
                    const Vec3 from = all[5].centre + Vec3(0, 0, -8);
                    const float expected = everyCrown(all, from, direction, length, margin);
                    EXPECT_TRUE(sameBits(trees.clearance(from, direction, length, margin), expected));
                }
    }
}

TEST(TreeCrownsTest, AnEndlessCrownHoldsEveryRay) {
    TreeCrowns trees;
    trees.add({Vec3(0, 3, 0), 1.0f});
    trees.add({Vec3(500, 3, 0), std::numeric_limits<float>::infinity()});
    // The start is 800 from the endless crown's centre, yet its infinite squared radius makes q
    // minus infinity, hence 0.
    EXPECT_FLOAT_EQ(trees.clearance(Vec3(-300, 3, 0), Vec3(0, 0, 1), 6.0f, 0.6f), 0.0f);
}

// A town plants a group of trees a block; the camera asks every group the same ray, worked out once.
TEST(TreeCrownsTest, OneRayAskedOfEveryGroupGivesWhatTestingEveryCrownGives) {
    std::mt19937 dice(7);
    auto in = [&dice](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(dice); };
    std::vector<TreeCrowns> blocks(12);
    std::vector<TreeCrowns::Crown> all;
    for (int i = 0; i < 360; ++i) {
        const int block = i % 12;
        const Vec3 at(block * 40.0f + in(0, 36), in(2.5f, 5.0f), (block % 3) * 50.0f + in(0, 45));
        all.push_back({at, in(1.0f, 2.6f)});
        blocks[block].add(all.back());
    }
    for (int i = 0; i < 4000; ++i) {
        const Vec3 from = all[dice() % all.size()].centre + Vec3(in(-8, 8), in(-4, 2), in(-8, 8));
        Vec3 direction(in(-1, 1), in(-0.3f, 0.8f), in(-1, 1));
        if (glm::length(direction) < 1e-3f) continue;
        direction = glm::normalize(direction);
        const float length = in(0.0f, 12.0f);
        const TreeCrowns::Ray ray(from, direction, length, 0.6f);
        // The smallest group answer equals the whole wood's only because length is not negative:
        // with -3, a clear group's -3 would beat the 0 of a group that holds the start.
        float reach = length;
        for (const TreeCrowns& trees : blocks)
            reach = std::min(reach, trees.clearance(ray));
        const float expected = everyCrown(all, from, direction, length, 0.6f);
        ASSERT_TRUE(sameBits(reach, expected)) << "ray " << i << ": " << reach << " against " << expected;
    }
}
