#pragma once
// The scene's camera: an orthographic view centred on its object's position.
// The projection matrix can be read and replaced; replacing it with one scaled by
// (-1, 1, 1) mirrors the whole picture.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera2D.h"

namespace engine {

class Camera final : public Component {
public:
    float OrthographicSize = 5.0f; // half the visible height in world units
    Color BackgroundColor = Color::Black();

    void VisitFields(FieldVisitor& v) override {
        v.Field("OrthographicSize", OrthographicSize);
        v.Field("BackgroundColor", BackgroundColor);
    }

    // The first enabled camera of the scene, or nullptr.
    static Camera* Main();

    Matrix4x4 GetProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) { _camera.SetProjection(m); }
    void ResetProjectionMatrix() { _camera.ResetProjection(); }
    Matrix4x4 DefaultProjectionMatrix() const;

    // The drawing camera as of now (position from the transform).
    Camera2D View() const;
    float Aspect() const { return 16.0f / 9.0f; }

private:
    Camera2D _camera;
};

} // namespace engine
