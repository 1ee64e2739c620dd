/*
 * Pushes world points through the camera's view and projection matrices and checks where they land
 * in normalised device coordinates. The fixture gives each test a fresh scene with one posed
 * camera; a test sets the camera's fields and then calls the project helper, which asks for both
 * matrices again each time. Points are built from the transform's own position and axes, so the
 * expectations don't depend on the pose chosen in the fixture.
 */
#include "platform/Camera.h"

#include "support/TestEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using platform::Camera;
using platform::Vec3;
using platform::Vec4;

// A camera standing somewhere, turned to look along a chosen direction.
struct CameraTest : ::testing::Test {
    TestEngine game;
    Camera* camera = nullptr;
    void SetUp() override {
        platform::Object& o = game.scene().createObject("Camera");
        camera = &o.addComponent<Camera>();
        // An off-origin position and a heading halfway between +X and +Z make a lost translation
        // or a wrong axis show up, which an identity pose would hide.
        o.transform().setPosition(Vec3(3, 2, -7));
        o.transform().setRotation(platform::lookRotation(Vec3(1, 0, 1)));
    }
    // Normalised device coordinates of a world point (w <= 0: behind the camera).
    Vec4 project(Vec3 world, float aspect = 1.6f) const {
        // The view matrix applies first, then the projection. The divide is skipped for w <= 0,
        // since it would mirror the point or divide by zero; the raw w is kept so a caller can
        // test its sign.
        Vec4 clip = camera->projectionMatrix(aspect) * camera->viewMatrix() * Vec4(world, 1.0f);
        return clip.w > 0.0f ? Vec4(Vec3(clip) / clip.w, clip.w) : clip;
    }
    platform::Transform& t() const { return camera->transform(); }
};

} // namespace

TEST_F(CameraTest, LooksAlongForwardWithUpUpAndRightRight) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        camera->orthographic = ortho;
        const Vec3 ahead = t().position() + t().forward() * 10.0f;
        const Vec4 centre = project(ahead);
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        EXPECT_GT(centre.z, -1.0f);
        EXPECT_LT(centre.z, 1.0f);
        EXPECT_GT(project(ahead + t().right()).x, 0.1f);
        EXPECT_GT(project(ahead + t().up()).y, 0.1f);
        // Further away is deeper.
        EXPECT_GT(project(ahead + t().forward() * 5.0f).z, centre.z);
    }
}

TEST_F(CameraTest, PerspectiveFieldOfViewAndClipPlanesBoundWhatIsSeen) {
    camera->fieldOfView = 90.0f;
    camera->nearClip = 0.5f;
    camera->farClip = 50.0f;
    const Vec3 eye = t().position();
    // At 90 degrees the top edge is as far up as the point is ahead.
    EXPECT_NEAR(project(eye + t().forward() * 4.0f + t().up() * 4.0f).y, 1.0f, 1e-4f);
    // Depth runs from -1 at the near plane to 1 at the far plane, so a matrix built for a 0 to 1
    // depth range fails here.
    EXPECT_NEAR(project(eye + t().forward() * 0.5f).z, -1.0f, 1e-4f);
    EXPECT_NEAR(project(eye + t().forward() * 50.0f).z, 1.0f, 1e-4f);
    EXPECT_LE(project(eye - t().forward() * 3.0f).w, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    const Vec3 ahead = t().position() + t().forward() * 20.0f;
    EXPECT_NEAR(project(ahead + t().up() * 5.0f).y, 1.0f, 1e-4f);
    // Half the width is size times aspect: 5 * 1.6 = 8, so a point 8 to the right sits exactly on
    // the edge.
    EXPECT_NEAR(project(ahead + t().right() * 8.0f, 1.6f).x, 1.0f, 1e-4f);
    // Distance does not shrink it.
    EXPECT_NEAR(project(ahead + t().forward() * 50.0f + t().up() * 5.0f).y, 1.0f, 1e-4f);
}

TEST_F(CameraTest, ScaleOnTheCameraObjectDoesNotDistortTheView) {
    const Vec3 ahead = t().position() + t().forward() * 10.0f + t().right() * 2.0f;
    const Vec4 before = project(ahead);
    // The world point was computed before this, so both projections see the same input and only
    // the camera's scale differs. The negative Z would flip the view if scale leaked into it.
    t().setLocalScale(Vec3(3, 0.5f, -2));
    const Vec4 after = project(ahead);
    EXPECT_NEAR(after.x, before.x, 1e-5f);
    EXPECT_NEAR(after.y, before.y, 1e-5f);
}

TEST_F(CameraTest, DegenerateFieldsStillGiveFiniteMatrices) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool ortho;
        float fov, nearClip, farClip, size, aspect;
    };
    // Covers zero and 180 degree fields of view, near equal to or beyond far, negative planes,
    // zero size, NaN, and zero, negative or tiny aspects. Only finiteness is required, not
    // particular fallback values.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 0.0f, 5.0f, 1.0f}, {false, 180.0f, -1.0f, -5.0f, 5.0f, 0.0f},
        {false, nan, nan, nan, 5.0f, nan},     {true, 60.0f, 0.3f, 0.3f, 0.0f, 1.6f},
        {true, 60.0f, nan, nan, nan, -2.0f},   {false, 60.0f, 10.0f, 1.0f, 5.0f, 1e-9f},
    };
    for (const Case& c : cases) {
        camera->orthographic = c.ortho;
        camera->fieldOfView = c.fov;
        camera->nearClip = c.nearClip;
        camera->farClip = c.farClip;
        camera->orthographicSize = c.size;
        const platform::Mat4 m = camera->projectionMatrix(c.aspect);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(std::isfinite(m[i][j])) << "fov " << c.fov << " near " << c.nearClip << " far "
                                                    << c.farClip << " aspect " << c.aspect;
    }
}
