#pragma once
// The player character: movement by the joystick (stand, ramped walk, sneak, sprint),
// turning, the surprise and interact actions, hiding behind trees, and the timed
// effects others put on it (invincibility, dizziness, the web, candy loss).

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/math/Color.h"
#include "engine/render/SpriteRenderer.h"
#include "game/npc/NPC.h"
#include "game/round/C.h"

#include <string_view>
#include <vector>

namespace engine {
class Animator;
class Collider2D;
class Joystick;
class RadialProgress;
class Rigidbody2D;
} // namespace engine

namespace game {

class SpeechBubble;

class PlayerController : public engine::Component {
public:
    static constexpr engine::Color INVINCIBLE_COLOR{0.8f, 0.8f, 1.0f, 0.5f};

    void VisitFields(engine::FieldVisitor& v) override;
    std::function<void()> FindMethod(std::string_view name) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    // Status read by others.
    bool CanBeControlled() const { return _canBeControlled; }
    void SetCanBeControlled(bool bValue);
    bool IsBeingDamaged = false;
    bool IsInvincible() const { return _isInvincible; }
    bool IsSurprising = false;
    bool IsHiding() const { return _isHiding; }
    bool IsMoving() const { return _isMoving; }
    bool IsRunning() const { return _isRunning; }
    // The art faces left; the main sprite is mirrored exactly while facing right.
    bool IsFacingRight() const { return _spriteRenderer && _spriteRenderer->FlipX; }
    bool IsNearTree = false;
    bool IsNearBrekko = false;
    engine::Handle<engine::GameObject> NearbyTree;
    std::vector<engine::Handle<NPC>> TargetNPCs;
    engine::Handle<engine::Animator> EmoteAnimator;
    engine::Rigidbody2D* Rigidbody() const { return _rigidbody2D; }

    // Actions.
    void TrySurprise();
    void TryInteract();
    void SetHideBehindTree(bool bHide, engine::GameObject* tree, bool isIntentional);
    void SetInvincible(float duration);
    void MakeDizzy(float duration);
    void SetCaughtByWeb(float duration);
    engine::Routine DropCandies();
    int GetCandyDropCount() const;
    void SetSpriteAnimParam(std::string_view key, bool value);
    void SetSpriteAnimParam(std::string_view key, float value);

private:
    // A parameter set every step on both sprites: one for each, as each animator has its own.
    struct SpriteParameter {
        explicit SpriteParameter(std::string_view name) : Sprite(name), WebSprite(name) {}
        engine::AnimatorParameter Sprite;
        engine::AnimatorParameter WebSprite;
    };
    void SetSpriteAnimParam(SpriteParameter& parameter, bool value);
    void SetSpriteAnimParam(SpriteParameter& parameter, float value);

    void Surprise();
    void Move();
    void Turn();
    void SetInvincible(bool bInvincible);
    void SetCaughtByWeb(bool bWebbed);
    // The joystick widget's value, or the input's horizontal value (keyboard, gamepad)
    // when the scene gives no widget.
    float HorizontalInput() const;
    void SetFacing(bool bFaceRight);
    // While the round is paused the player takes no game input.
    static bool IsGamePaused();
    void DropOneCandy();

    // Settings.
    engine::Handle<engine::Joystick> _joystick;
    engine::Handle<SpeechBubble> _speechBubble;
    float _surpriseDistance = 10.0f;
    float _sprintSpeed = 0.0f;
    float _sneakSpeed = 0.0f;
    float _webSpeedMultiplier = 0.3f;
    engine::Vector2 moveBorder;
    engine::Handle<engine::Collider2D> _hitbox;
    engine::Handle<engine::RadialProgress> _radialBar;

    // Run-time state.
    engine::Rigidbody2D* _rigidbody2D = nullptr;
    engine::SpriteRenderer* _spriteRenderer = nullptr;
    engine::Animator* _spriteAnimator = nullptr;
    engine::SpriteRenderer* _webSpriteRenderer = nullptr;
    engine::Animator* _webSpriteAnimator = nullptr;
    engine::Animator* _speechBubbleAnimator = nullptr;
    SpriteParameter _speedParameter{"Speed"};
    SpriteParameter _sneakingParameter{"IsSneaking"};
    engine::AnimatorParameter _canInteractParameter{"CanInteract"};
    engine::InputAxisName _interactAxis{C::AXIS_INTERACT};
    engine::InputAxisName _surpriseAxis{C::AXIS_SURPRISE};
    bool _canBeControlled = false;
    bool _isInvincible = false;
    float _invincibleEndTime = -1.0f;
    float _surpriseEndTime = -1.0f;
    bool _isHiding = false;
    bool _isMoving = false;
    bool _isRunning = false;
    bool _isInteractKeyDown = false;
    bool _isReversedMoving = false;
    float _reversedMoveEndTime = -1.0f;
    bool _isCaughtByWeb = false;
    float _webEndTime = -1.0f;
};

class PlayerHitBox : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    void PickUpCandy(engine::Collider2D& candyCollider);
    void TakeDamage(engine::Collider2D& damageCollider);
    // Pushes the player away from the attack, harder the faster the attack moves.
    void KnockBack(const engine::Collider2D& damageCollider);

    float _hitInvincibleDuration = 3.0f;
    float _verticalForceMultiplier = 0.5f;
    engine::Handle<PlayerController> _playerController;
    engine::RoutineHandle _dropRoutine;
};

} // namespace game
