/*
 * Joins the camera component to Camera2D: each request builds a new view from the stored camera,
 * the transform and the public fields, and the matrices come from that view.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

namespace engine {

Camera* Camera::Main() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        return nullptr;
    }
    for (Camera* c : engine->GetScene().FindObjectsOfType<Camera>()) {
        if (c->IsActiveAndEnabled()) {
            return c;
        }
    }
    return nullptr;
}

Camera2D Camera::View() const {
    // The copy carries any custom projection along, so GetProjectionMatrix returns it while
    // DefaultProjectionMatrix ignores it.
    Camera2D view = _camera;
    const Vector3 p = GetTransform().Position();
    view.Position = {p.x, p.y, p.z};
    view.OrthographicSize = OrthographicSize;
    view.Aspect = Aspect();
    return view;
}

Matrix4x4 Camera::GetProjectionMatrix() const {
    return View().Projection();
}

Matrix4x4 Camera::DefaultProjectionMatrix() const {
    return View().DefaultProjection();
}

} // namespace engine
