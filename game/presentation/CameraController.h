#pragma once
// Keeps the side view on the player with a short look-ahead, inside the street's
// limits, and mirrors the whole picture for the reversal effect.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/math/Matrix4x4.h"

namespace engine {
class Camera;
}

namespace game {

class PlayerController;

class CameraController : public engine::Component {
public:
    static engine::Handle<CameraController> Instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;

    void FlipHorizontally(float duration);

private:
    engine::Routine E_SetHorizontalFlip(bool bFlip);

    engine::Handle<PlayerController> _target;
    float _smoothSpeed = 1.0f;
    float _foreViewMultiplier = 0.5f;
    engine::Vector3 _offset;
    float _flipDuration = 0.5f;
    engine::Vector3 _velocity;
    engine::Camera* _camera = nullptr;
    bool _isFlipped = false;
    float _flipEndTime = -1.0f;
    engine::Matrix4x4 _originalProjectionMatrix;
    engine::Vector3 _projectionFlipVector{1, 1, 1};
    engine::RoutineHandle _flipRamp;
};

// Scrolls a background layer sideways and wraps it by its own width.
class Parallax : public engine::Component {
public:
    float Speed = 0.0f;

    void VisitFields(engine::FieldVisitor& v) override { v.Field("Speed", Speed); }
    void Start() override;
    void FixedUpdate() override;

private:
    float _length = 0.0f;
};

} // namespace game
