/*
 * Checks that the matrices and positions a transform hands out equal ones computed from scratch,
 * to the last bit. A scene of three linked objects and one loose one is put through a list of
 * named changes, and after each change every object is asked for its matrix and position. The
 * reference values come from a recursive helper that reads only the local values and the parent
 * links, so it cannot share a stale result with the code under test. The changes build on one
 * another, which makes their order part of the test.
 */
#include "platform/Transform.h"

#include "platform/Object.h"
#include "platform/Scene.h"
#include "support/TestEngine.h"

#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::Mat4;
using platform::Quat;
using platform::Transform;
using platform::Vec3;

namespace {

// The local-to-world matrix worked out afresh from the local values up the chain.
Mat4 freshLocalToWorld(const Transform& t) {
    // The factors and their grouping matter: floating-point products are not associative, so the
    // same matrices multiplied in another grouping could differ in the last bits and fail the
    // comparison.
    const Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                       glm::scale(Mat4(1.0f), t.localScale());
    return t.parent() ? freshLocalToWorld(*t.parent()) * local : local;
}

// Stricter than ==: comparing bytes tells 0.0 from -0.0, and leaves no room for rounding.
bool sameBits(const Mat4& a, const Mat4& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// A chain of three whose middle keeps its local matrix between changes: after every kind of change to any
// link (and a change of parent), each link's matrix and position are those worked out afresh, to the bit.
TEST(TransformTest, KeptLocalMatricesFollowEveryChange) {
    TestEngine t;
    platform::Object* root = nullptr;
    platform::Object* middle = nullptr;
    platform::Object* leaf = nullptr;
    platform::Object* other = nullptr;
    t.engine.scenes().add("Chain", [&](platform::Scene& s) {
        root = &s.createObject("Root");
        middle = &s.createObject("Middle", root);
        leaf = &s.createObject("Leaf", middle);
        other = &s.createObject("Other");
    });
    // A fatal check, because the object pointers stay null unless the scene was built.
    ASSERT_TRUE(t.engine.start("Chain"));
    // The chain starts out offset and turned, and the later parent has an uneven scale, so a
    // matrix left over from before a change would not happen to equal the new one.
    middle->transform().setLocalPosition(Vec3(0, 0.85f, 6.4f));
    middle->transform().setLocalRotation(platform::angleAxis(-38.0f, Vec3(1, 0, 0)));
    other->transform().setPosition(Vec3(-4, 2, 9));
    other->transform().setLocalScale(Vec3(2, 1, 0.5f));

    // Moving "Other" reaches the middle and the leaf only after the change of parent, so that
    // entry has to follow it.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"root moves", [&] { root->transform().setPosition(Vec3(3, 1, -2)); }},
        {"root turns", [&] { root->transform().rotate(Vec3(0, 1, 0), 23.0f, platform::Space::Self); }},
        {"middle moves", [&] { middle->transform().setLocalPosition(Vec3(1, 2, 3)); }},
        {"middle turns",
         [&] { middle->transform().setLocalRotation(platform::angleAxis(12.0f, Vec3(0, 0, 1))); }},
        {"middle turns as is",
         [&] {
             // The quaternion's squared length is 0.81 + 0.01 + 0.09 + 0.04 = 0.95, so it is
             // brought to unit length before it is passed to the setter for normalized rotations.
             middle->transform().setNormalizedLocalRotation(glm::normalize(Quat(0.9f, 0.1f, 0.3f, 0.2f)));
         }},
        {"middle scales", [&] { middle->transform().setLocalScale(Vec3(1, 3, 2)); }},
        {"middle by euler", [&] { middle->transform().setLocalEulerAngles(Vec3(10, 20, 30)); }},
        {"middle in world",
         [&] { middle->transform().setRotation(platform::angleAxis(40.0f, Vec3(1, 0, 0))); }},
        {"middle translated", [&] { middle->transform().translate(Vec3(0, 0, 2)); }},
        {"middle copied", [&] { middle->transform().copyFrom(other->transform()); }},
        {"middle looks", [&] { middle->transform().lookAt(Vec3(9, 0, 9)); }},
        {"middle changes parent", [&] { middle->setParent(other); }},
        {"new parent moves", [&] { other->transform().setPosition(Vec3(5, 5, 5)); }},
        {"leaf moves", [&] { leaf->transform().setLocalPosition(Vec3(0.5f, 0, 0)); }},
        {"nothing", [] {}},
    };
    for (const auto& [name, change] : changes) {
        change();
        for (const platform::Object* o : {root, middle, leaf, other}) {
            // Asked twice: the second answer comes from what was kept.
            for (int ask = 0; ask < 2; ++ask) {
                EXPECT_TRUE(sameBits(o->transform().localToWorld(), freshLocalToWorld(o->transform())))
                    << name << ": " << o->name();
                const Vec3 p = o->transform().position();
                // The parent's matrix is applied to the local position with w = 1, so that its
                // translation counts. Without a parent, the local position is already the world
                // position.
                const Vec3 fresh = o->transform().parent()
                                       ? Vec3(freshLocalToWorld(*o->transform().parent()) *
                                              platform::Vec4(o->transform().localPosition(), 1.0f))
                                       : o->transform().localPosition();
                EXPECT_EQ(std::memcmp(&p, &fresh, sizeof p), 0) << name << ": " << o->name();
            }
        }
    }
}
