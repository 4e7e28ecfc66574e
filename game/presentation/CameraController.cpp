#include "game/presentation/CameraController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/presentation/SmoothDamp.h"

#include <algorithm>

namespace game {

engine::Handle<CameraController> CameraController::Instance;

void CameraController::VisitFields(engine::FieldVisitor& v) {
    v.Field("_target", _target);
    v.Field("_targetSprite", _targetSprite);
    v.Field("_smoothSpeed", _smoothSpeed);
    v.Field("_foreViewMultiplier", _foreViewMultiplier);
    v.Field("_offset", _offset);
    v.Field("_flipDuration", _flipDuration);
}

void CameraController::Awake() {
    if (Instance && Instance.Get() != this && !Instance->GetGameObject().IsDestroying()) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance.Reset(this);
    _camera.Reset(GetComponent<engine::Camera>());
    if (!_camera) {
        engine::Log::Error("CameraController: no camera on '" + GetGameObject().Name + "'");
        return;
    }
    _originalProjectionMatrix = _camera->GetProjectionMatrix();
}

void CameraController::Start() {
    if (!_target || _targetSprite) {
        return;
    }
    const engine::GameObject* spriteObject = _target->FindChild("Sprite");
    _targetSprite.Reset(
        (spriteObject ? spriteObject : _target.Get())->GetComponent<engine::SpriteRenderer>());
}

void CameraController::LateUpdate() {
    if (_target) {
        // Sprites face left; the player's is mirrored exactly while it faces right.
        Follow(_target->GetTransform().Position(), _targetSprite && _targetSprite->FlipX);
    }
    if (_isFlipped && engine::Time::Now() >= _flipEndTime) {
        _isFlipped = false;
        StartFlipRamp(false);
    }
}

void CameraController::Follow(engine::Vector3 targetPosition, bool bFacingRight) {
    const float direction = bFacingRight ? 1.0f : -1.0f;
    engine::Vector3 desired =
        targetPosition + _offset + engine::Vector3{_foreViewMultiplier * direction, 0.0f, 0.0f};
    desired.x = std::clamp(desired.x, -STREET_LIMIT_X, STREET_LIMIT_X);

    const float dt = engine::Time::DeltaTime();
    const SmoothDampResult smoothed =
        SmoothDamp(GetTransform().Position(), desired, _velocity, _smoothSpeed * dt, dt);
    _velocity = smoothed.Velocity;
    // Only x follows the player; height and depth stay fixed.
    GetTransform().SetPosition({smoothed.Position.x, CAMERA_Y, CAMERA_Z});
}

void CameraController::FlipHorizontally(float duration) {
    _isFlipped = true;
    _flipEndTime = engine::Time::Now() + duration;
    StartFlipRamp(true);
}

void CameraController::StartFlipRamp(bool bFlip) {
    StopRoutine(_flipRamp);
    _flipRamp = StartRoutine(E_SetHorizontalFlip(bFlip));
}

void CameraController::SetProjectionFlip(engine::Vector3 flip) {
    _projectionFlipVector = flip;
    if (_camera) {
        _camera->SetProjectionMatrix(_originalProjectionMatrix * engine::Matrix4x4::Scale(flip));
    }
}

// The elapsed seconds themselves are the blend, so with a half-second ramp the x scale
// passes about 0 and then jumps to its target.
engine::Routine CameraController::E_SetHorizontalFlip(bool bFlip) {
    const engine::Vector3 start = _projectionFlipVector;
    const engine::Vector3 target = bFlip ? engine::Vector3{-1, 1, 1} : engine::Vector3{1, 1, 1};
    float progress = 0.0f;
    while (progress < _flipDuration) {
        SetProjectionFlip(start + (target - start) * engine::Mathf::Clamp01(progress));
        co_await engine::NextFrame{};
        progress += engine::Time::DeltaTime();
    }
    SetProjectionFlip(target);
}

void Parallax::Start() {
    const auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!sprite) {
        engine::Log::Error("Parallax: no sprite on '" + GetGameObject().Name + "' to measure");
        return;
    }
    _length = sprite->Bounds().Size().x;
}

void Parallax::FixedUpdate() {
    // Its place under its parent: a layer that rides with the camera wraps around the view,
    // wherever on the street the camera is (for a layer without a parent this is its x).
    engine::Vector3 position = GetTransform().LocalPosition();
    const float x = position.x;
    position.x = x + Speed;
    if (x >= _length) {
        position.x -= _length;
    } else if (x <= -_length) {
        position.x += _length;
    }
    GetTransform().SetLocalPosition(position);
}

} // namespace game
