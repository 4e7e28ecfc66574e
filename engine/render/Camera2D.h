#pragma once
// An orthographic side-view camera. Every world-space drawing goes through
// ViewProjection(), so replacing the projection changes the whole picture at once: a
// projection scaled by (-1, 1, 1) mirrors it left to right, x scale 0 squeezes it to the
// vertical centre line.
//
// World: x right, y up, z away from the viewer (a larger z is farther and drawn first).
// The camera looks along +z from its position; rotation is about z.

#include "engine/math/Matrix4x4.h"
#include "engine/render/ScreenRect.h"

#include <optional>

namespace engine {

class Camera2D {
public:
    Vector3 Position{0.0f, 0.0f, -10.0f};
    float RotationZ = 0.0f; // degrees
    // Half the visible height in world units.
    float OrthographicSize = 5.0f;
    // Visible width / height; normally the viewport's.
    float Aspect = 16.0f / 9.0f;
    float NearClip = 0.3f;
    float FarClip = 1000.0f;

    // The projection from size and aspect, or the one set explicitly.
    Matrix4x4 Projection() const;
    // Uses m as the projection until ResetProjection().
    void SetProjection(const Matrix4x4& m) { _customProjection = m; }
    void ResetProjection() { _customProjection.reset(); }
    bool HasCustomProjection() const { return _customProjection.has_value(); }
    // What Projection() would be without a custom one.
    Matrix4x4 DefaultProjection() const;

    // World -> camera space: the inverse of the camera's own placement.
    Matrix4x4 View() const;
    Matrix4x4 ViewProjection() const { return Projection() * View(); }

    // World point -> pixel in the viewport (origin top-left, y down). z of the result is the
    // point's normalised depth (-1 near .. 1 far).
    Vector3 WorldToScreen(Vector3 world, const ScreenRect& viewport) const;
    // Pixel -> world point on the plane at normalised depth screen.z. With a projection that
    // cannot be inverted (x scale 0) there is no answer: nullopt.
    std::optional<Vector3> ScreenToWorld(Vector3 screen, const ScreenRect& viewport) const;

private:
    std::optional<Matrix4x4> _customProjection;
};

// Normalised device coordinates (-1..1, y up) -> viewport pixels (y down).
inline Vector2 NdcToViewport(Vector2 ndc, const ScreenRect& viewport) {
    return {viewport.X + (ndc.x + 1.0f) * 0.5f * static_cast<float>(viewport.Width),
            viewport.Y + (1.0f - ndc.y) * 0.5f * static_cast<float>(viewport.Height)};
}

} // namespace engine
