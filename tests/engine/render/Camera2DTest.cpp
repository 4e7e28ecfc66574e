/*
 * Checks how Camera2D turns world points into pixels and back. Most tests start from the same
 * street camera, change one thing such as the viewport, rotation or projection, and compare with
 * pixel positions worked out by hand. A projection set by hand replaces the one derived from the
 * camera's fields until it is reset, and ScreenToWorld gives an empty result when there is no way
 * back.
 */
#include "engine/render/Camera2D.h"

#include <gtest/gtest.h>

using engine::Camera2D;
using engine::Matrix4x4;
using engine::ScreenRect;
using engine::Vector3;

namespace {

const ScreenRect VIEWPORT{0, 0, 1920, 1080};

// Shows 10 units over 1080 px, so one unit is 108 px. The aspect matches VIEWPORT, which makes the
// scale the same across. World x = 3 lands on the middle column.
Camera2D StreetCamera() {
    Camera2D camera;
    camera.Position = {3, 0, -10};
    camera.OrthographicSize = 5;
    camera.Aspect = 16.0f / 9.0f;
    return camera;
}

} // namespace

TEST(Camera2DTest, WorldToScreenPlacesCameraAtCentreAndYDown) {
    const Camera2D camera = StreetCamera();
    const Vector3 centre = camera.WorldToScreen({3, 0, 0}, VIEWPORT);
    EXPECT_NEAR(centre.x, 960, 1e-3);
    EXPECT_NEAR(centre.y, 540, 1e-3);
    // Top edge is 5 units up; right edge 5 * 16/9 units right.
    const Vector3 topRight = camera.WorldToScreen({3 + 5 * 16.0f / 9.0f, 5, 0}, VIEWPORT);
    EXPECT_NEAR(topRight.x, 1920, 1e-2);
    EXPECT_NEAR(topRight.y, 0, 1e-2);
}

TEST(Camera2DTest, ViewportOffsetIsHonoured) {
    const Camera2D camera = StreetCamera();
    const ScreenRect letterboxed{100, 50, 960, 540};
    const Vector3 centre = camera.WorldToScreen({3, 0, 0}, letterboxed);
    // 100 + 960 / 2 = 580 across and 50 + 540 / 2 = 320 down.
    EXPECT_NEAR(centre.x, 580, 1e-3);
    EXPECT_NEAR(centre.y, 320, 1e-3);
}

TEST(Camera2DTest, ScreenToWorldInvertsWorldToScreen) {
    Camera2D camera = StreetCamera();
    camera.RotationZ = 15;
    const Vector3 world{-2.5f, 1.25f, 4};
    // The screen point keeps a depth in z. ScreenToWorld needs it to find the world z of 4 again.
    const Vector3 screen = camera.WorldToScreen(world, VIEWPORT);
    const auto back = camera.ScreenToWorld(screen, VIEWPORT);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, world.x, 1e-3);
    EXPECT_NEAR(back->y, world.y, 1e-3);
    EXPECT_NEAR(back->z, world.z, 1e-2);
}

TEST(Camera2DTest, MirroredProjectionMirrorsScreenX) {
    Camera2D camera = StreetCamera();
    const Matrix4x4 original = camera.Projection();
    // The scale stands on the right, so x is flipped in camera space before projecting. World x =
    // 3, the camera's own x, stays at pixel 960 and the rest swaps sides around it.
    camera.SetProjection(original * Matrix4x4::Scale({-1, 1, 1}));
    for (float x : {-6.0f, 0.0f, 3.0f, 4.5f, 11.0f}) {
        for (float y : {-3.0f, 2.0f}) {
            Camera2D plain = StreetCamera();
            const Vector3 normal = plain.WorldToScreen({x, y, 0}, VIEWPORT);
            const Vector3 mirrored = camera.WorldToScreen({x, y, 0}, VIEWPORT);
            EXPECT_NEAR(mirrored.x, 1920 - normal.x, 1e-2) << x;
            EXPECT_NEAR(mirrored.y, normal.y, 1e-3);
        }
    }
}

TEST(Camera2DTest, ZeroXScaleSqueezesEverythingOntoCentreLine) {
    Camera2D camera = StreetCamera();
    camera.SetProjection(camera.Projection() * Matrix4x4::Scale({0, 1, 1}));
    for (float x : {-100.0f, 0.0f, 3.0f, 7.0f, 95.0f}) {
        const Vector3 s = camera.WorldToScreen({x, 2, 0}, VIEWPORT);
        EXPECT_NEAR(s.x, 960, 1e-3) << x;
        EXPECT_NEAR(s.y, 540 - 2 * 108, 1e-3);
    }
    // With x scaled to 0 every world x gives the same pixel, so the matrix has no inverse.
    EXPECT_FALSE(camera.ScreenToWorld({960, 540, 0}, VIEWPORT).has_value());
}

TEST(Camera2DTest, CustomProjectionStaysUntilReset) {
    Camera2D camera = StreetCamera();
    const Matrix4x4 custom = Matrix4x4::Scale({0.1f, 0.1f, 0.1f});
    camera.SetProjection(custom);
    camera.OrthographicSize = 20; // ignored while a custom projection is set
    EXPECT_TRUE(camera.HasCustomProjection());
    EXPECT_EQ(camera.Projection(), custom);
    camera.ResetProjection();
    EXPECT_FALSE(camera.HasCustomProjection());
    EXPECT_EQ(camera.Projection(), camera.DefaultProjection());
    // The size of 20 set during the custom projection counts after the reset: 2 / (2 * 20) = 0.05.
    EXPECT_NEAR(camera.Projection()(1, 1), 2.0f / 40.0f, 1e-6);
}

TEST(Camera2DTest, ScreenToWorldWithEmptyViewportHasNoAnswer) {
    const Camera2D camera = StreetCamera();
    EXPECT_FALSE(camera.ScreenToWorld({0, 0, 0}, ScreenRect{}).has_value());
}
