#pragma once
// Keeps the side view on the player with a short look-ahead, inside the street's
// limits, and mirrors the whole picture for the reversal effect. The player is read
// through its object and main sprite (mirrored exactly while it faces right), so the
// camera needs nothing else of the player.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/math/Matrix4x4.h"

namespace engine {
class Camera;
class SpriteRenderer;
} // namespace engine

namespace game {

class CameraController : public engine::Component {
public:
    static engine::Handle<CameraController> Instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    static constexpr float STREET_LIMIT_X = 95.0f;
    static constexpr float CAMERA_Y = 0.0f;
    static constexpr float CAMERA_Z = -10.0f;

    // Mirrors the picture now (ramping into it) and unmirrors it duration game seconds
    // later; a second call while mirrored moves the end.
    void FlipHorizontally(float duration);

    bool IsFlipped() const { return _isFlipped; }
    engine::Vector3 ProjectionFlipVector() const { return _projectionFlipVector; }

private:
    engine::Routine E_SetHorizontalFlip(bool bFlip);
    void Follow(engine::Vector3 targetPosition, bool bFacingRight);
    void SetProjectionFlip(engine::Vector3 flip);
    void StartFlipRamp(bool bFlip);

    // The player's object, and the sprite that is mirrored exactly while the player
    // faces right; left empty, its child "Sprite"'s, else the object's own sprite.
    engine::Handle<engine::GameObject> _target;
    engine::Handle<engine::SpriteRenderer> _targetSprite;
    float _smoothSpeed = 1.0f;
    float _foreViewMultiplier = 0.5f;
    engine::Vector3 _offset;
    float _flipDuration = 0.5f;
    engine::Vector3 _velocity;
    engine::Handle<engine::Camera> _camera;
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
