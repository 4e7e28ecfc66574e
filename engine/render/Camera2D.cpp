/*
 * Builds the camera's matrices and converts points between world and pixels. Both conversions use
 * ViewProjection, so a custom projection affects drawing and picking alike.
 */
#include "engine/render/Camera2D.h"

namespace engine {

Matrix4x4 Camera2D::DefaultProjection() const {
    const float halfHeight = OrthographicSize;
    // Size 5 at aspect 16:9 spans 5 units up and down and about 8.89 to each side.
    const float halfWidth = OrthographicSize * Aspect;
    return Matrix4x4::Orthographic(-halfWidth, halfWidth, -halfHeight, halfHeight, NearClip,
                                   FarClip);
}

Matrix4x4 Camera2D::Projection() const {
    return _customProjection ? *_customProjection : DefaultProjection();
}

Matrix4x4 Camera2D::View() const {
    // Inverse of Translate * RotateZ: rotate back, then move back.
    return Matrix4x4::RotateZ(-RotationZ) * Matrix4x4::Translate(-Position);
}

Vector3 Camera2D::WorldToScreen(Vector3 world, const ScreenRect& viewport) const {
    const Vector3 ndc = ViewProjection().MultiplyPoint(world);
    const Vector2 pixel = NdcToViewport(ndc.XY(), viewport);
    return {pixel.x, pixel.y, ndc.z};
}

std::optional<Vector3> Camera2D::ScreenToWorld(Vector3 screen, const ScreenRect& viewport) const {
    // An empty viewport would mean dividing by zero below.
    if (viewport.IsEmpty()) {
        return std::nullopt;
    }
    bool bInvertible = false;
    const Matrix4x4 inverse = ViewProjection().Inverse(&bInvertible);
    if (!bInvertible) {
        return std::nullopt;
    }
    // Undoes NdcToViewport: with X 0 and width 800, pixel 600 gives 0.75 * 2 - 1 = 0.5. The y term
    // is flipped because pixel rows count downwards.
    const Vector3 ndc{(screen.x - viewport.X) / static_cast<float>(viewport.Width) * 2.0f - 1.0f,
                      1.0f - (screen.y - viewport.Y) / static_cast<float>(viewport.Height) * 2.0f,
                      screen.z};
    return inverse.MultiplyPoint(ndc);
}

} // namespace engine
