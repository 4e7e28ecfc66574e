/*
 * Turns input into the player's motion, facing and animation, and keeps the flags that other
 * objects read. Awake() looks up the parts that the later steps use. Update() ends invincibility
 * and surprise and reads the buttons, FixedUpdate() holds the body inside the border and then
 * moves or turns it, and LateUpdate() derives the moving and running flags from the resulting
 * speed. Collision and trigger callbacks end the damaged state and maintain the target list that
 * the surprise action walks.
 */
#include "game/player/PlayerController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RadialProgress.h"
#include "game/presentation/SpeechBubble.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

#include <cmath>

namespace game {

namespace {

constexpr float DEAD_ZONE = 0.2f;
constexpr float FULL_DEFLECTION = 0.999f;
constexpr float RAMP_START = 0.1f;
constexpr float RAMP_END = 0.6f;
constexpr float MOVING_SPEED = 0.1f;
constexpr float RUNNING_SHARE = 0.95f;
constexpr float LANDING_RISE_SPEED = 0.1f;

// The child's component, logging a missing scene part instead of failing later.
template <class T>
T* ChildComponent(engine::GameObject& owner, std::string_view child) {
    engine::GameObject* object = owner.FindChild(child);
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (!component) {
        engine::Log::Error("PlayerController: child '" + std::string(child) +
                           "' or its component is missing");
    }
    return component;
}

} // namespace

// Lists the settings only; run-time state is left out, and the sprites, animators and body are
// looked up in Awake().
void PlayerController::VisitFields(engine::FieldVisitor& v) {
    v.Field("_joystick", _joystick);
    v.Field("_speechBubble", _speechBubble);
    v.Field("_surpriseDistance", _surpriseDistance);
    v.Field("_sprintSpeed", _sprintSpeed);
    v.Field("_sneakSpeed", _sneakSpeed);
    v.Field("_webSpeedMultiplier", _webSpeedMultiplier);
    v.Field("moveBorder", moveBorder);
    v.Field("_hitbox", _hitbox);
    v.Field("_radialBar", _radialBar);
}

// The returned functions hold a bare this, so they must not be called after the component is gone.
// An unknown name gives an empty function, which the caller has to test for.
std::function<void()> PlayerController::FindMethod(std::string_view name) {
    if (name == "TrySurprise") {
        return [this] { TrySurprise(); };
    }
    if (name == "TryInteract") {
        return [this] { TryInteract(); };
    }
    return {};
}

void PlayerController::Awake() {
    engine::GameObject& self = GetGameObject();
    _rigidbody2D = self.GetComponent<engine::Rigidbody2D>();
    if (!_rigidbody2D) {
        engine::Log::Error("PlayerController: the player has no Rigidbody2D");
    }

    _spriteRenderer = ChildComponent<engine::SpriteRenderer>(self, "Sprite");
    _spriteAnimator = ChildComponent<engine::Animator>(self, "Sprite");

    _webSpriteRenderer = ChildComponent<engine::SpriteRenderer>(self, "Web Sprite");
    if (_webSpriteRenderer) {
        _webSpriteRenderer->Visible = _isCaughtByWeb;
    }
    _webSpriteAnimator = ChildComponent<engine::Animator>(self, "Web Sprite");

    EmoteAnimator = ChildComponent<engine::Animator>(self, "Emote");
    // The emote stays off until SetCanBeControlled(true) switches it on.
    if (engine::GameObject* emote = self.FindChild("Emote")) {
        emote->SetActive(false);
    }

    if (_speechBubble) {
        _speechBubble->GetGameObject().SetActive(true);
        _speechBubbleAnimator = _speechBubble->GetGameObject().GetComponent<engine::Animator>();
    }
    if (_radialBar) {
        _radialBar->GetGameObject().SetActive(false);
    }
    TargetNPCs.clear();
}

// Taking control away does not stop the body: FixedUpdate() then leaves the velocity alone apart
// from the border check, and Update() still runs the invincibility and surprise timers.
void PlayerController::SetCanBeControlled(bool bValue) {
    _canBeControlled = bValue;
    if (engine::GameObject* emote = GetGameObject().FindChild("Emote")) {
        emote->SetActive(bValue);
    }
}

// Without a stage the game counts as not paused.
bool PlayerController::IsGamePaused() {
    return StageManager::Instance && StageManager::Instance->IsPaused;
}

float PlayerController::HorizontalInput() const {
    // The on-screen stick while it is dragged; otherwise the keyboard, a gamepad or a
    // scripted stick, which all feed the input's horizontal value.
    if (_joystick && _joystick->IsHeld()) {
        return _joystick->Horizontal();
    }
    return engine::GetInput().HorizontalValue();
}

void PlayerController::Update() {
    const float now = engine::Time::Now();
    // Comes before the early returns below, so invincibility also runs out while the player is
    // damaged, surprising or not controlled.
    if (_isInvincible) {
        const float remaining = _invincibleEndTime - now;
        if (_radialBar) {
            _radialBar->Value = remaining;
            // The bar appears only for the last stretch: with a Maximum of 2 and a duration of 3,
            // it shows once less than 2 seconds remain.
            _radialBar->GetGameObject().SetActive(remaining < _radialBar->Maximum);
        }
        // Must follow the bar's update, which would otherwise show again the bar that this call
        // hides.
        if (remaining <= 0.0f) {
            SetInvincible(false);
        }
    }
    // A hit holds back everything below, including the end of a surprise that was already running.
    if (IsBeingDamaged) {
        return;
    }
    if (IsSurprising) {
        if (_surpriseEndTime > now) {
            return;
        }
        IsSurprising = false;
        SetSpriteAnimParam("IsSurprising", false);
    }
    // Set before the control check, so that losing control also clears the prompt.
    if (EmoteAnimator) {
        EmoteAnimator->SetBool(_canInteractParameter,
                               _canBeControlled && !_isHiding && (IsNearTree || IsNearBrekko));
    }
    if (!_canBeControlled) {
        return;
    }
    engine::Input& input = engine::GetInput();
    if (IsGamePaused()) {
        // The pause panel has the keys. An "Interact" held now is no fresh press once the
        // game resumes.
        _isInteractKeyDown = input.GetAxis(_interactAxis) != 0.0f;
        return;
    }
    // The surprise wins when both buttons are down. It has no fresh-press test, so a held button
    // starts another surprise when the last one ends.
    if (input.GetAxis(_surpriseAxis) != 0.0f) {
        TrySurprise();
        return;
    }
    if (input.GetAxis(_interactAxis) != 0.0f) {
        // Acts once per press; otherwise a held key would hide and unhide the player on alternate
        // frames.
        if (!_isInteractKeyDown) {
            _isInteractKeyDown = true;
            TryInteract();
        }
    } else {
        _isInteractKeyDown = false;
    }
}

void PlayerController::FixedUpdate() {
    if (!_rigidbody2D) {
        return;
    }
    const engine::Vector2 velocity = _rigidbody2D->Velocity();
    engine::Transform& transform = GetTransform();
    const engine::Vector3 position = transform.Position();
    // moveBorder.x is the left limit and moveBorder.y the right one. Only outward motion is
    // stopped: with limits -10 and 10, a body at 10.2 moving right is put back at 10, while one
    // moving left is left alone. This runs before the control check, so it also holds a body the
    // player is not steering.
    if (velocity.x < 0.0f && position.x <= moveBorder.x) {
        _rigidbody2D->SetVelocity({0.0f, velocity.y});
        transform.SetPosition({moveBorder.x, position.y, position.z});
    } else if (velocity.x > 0.0f && position.x >= moveBorder.y) {
        _rigidbody2D->SetVelocity({0.0f, velocity.y});
        transform.SetPosition({moveBorder.y, position.y, position.z});
    }
    if (!_canBeControlled) {
        return;
    }
    // Move() would overwrite the velocity, and with it the throw of a hit; Turn() changes the
    // facing alone.
    if (IsBeingDamaged || IsSurprising || _isHiding) {
        Turn();
    } else {
        Move();
    }
}

// The flip is itself the record of the facing: IsFacingRight() reads it from the main sprite, and
// Surprise() picks its side by it.
void PlayerController::SetFacing(bool bFaceRight) {
    if (_webSpriteRenderer) {
        _webSpriteRenderer->FlipX = bFaceRight;
    }
    if (_spriteRenderer) {
        _spriteRenderer->FlipX = bFaceRight;
    }
}

// Needs the rigid body, which FixedUpdate() has checked. The dizziness and web timers expire only
// here, so they wait while the player is damaged, surprising, hiding or not controlled.
void PlayerController::Move() {
    const float h = HorizontalInput();
    const float a = std::fabs(h);
    // Only the direction is kept here; the amount of deflection picks the speed further down.
    const float d = a < DEAD_ZONE ? 0.0f : (h < 0.0f ? -1.0f : 1.0f);
    SetSpriteAnimParam(_sneakingParameter, a <= FULL_DEFLECTION);

    float vy = _rigidbody2D->Velocity().y;
    const float now = engine::Time::Now();
    if (_isReversedMoving && now > _reversedMoveEndTime) {
        _isReversedMoving = false;
        // Whichever effect ends last clears the shared flag. If dizziness ends at 5 s and the web
        // at 7 s, the flag stays set here, and SetCaughtByWeb(false) clears it after 7 s.
        if (_webEndTime < now) {
            SetSpriteAnimParam(C::IS_DIZZY, false);
        }
    }
    if (_isCaughtByWeb && now > _webEndTime) {
        SetCaughtByWeb(false);
    }
    if (std::fabs(d) > 0.001f) {
        SetFacing(d > 0.0f);
        _isRunning = a > FULL_DEFLECTION;
    }

    // Sprinting needs practically full deflection: 1.0 sprints, 0.99 sneaks.
    float vx = d * (a > FULL_DEFLECTION ? _sprintSpeed : _sneakSpeed);
    if (_isCaughtByWeb) {
        vx *= _webSpeedMultiplier;
        vy *= _webSpeedMultiplier;
    }
    if (a > RAMP_START && a < RAMP_END) {
        // The factor 2 is 1 / (RAMP_END - RAMP_START), so the ramp reaches full sneak speed at 0.6
        // without a jump. For h = -0.5, k is 0.8 and vx is -0.8 times the sneak speed.
        const float k = engine::Mathf::Clamp((a - RAMP_START) * 2.0f, 0.0f, 1.0f);
        vx *= k;
        vy *= k;
    }
    _rigidbody2D->SetVelocity({vx, vy});
}

void PlayerController::Turn() {
    const float h = HorizontalInput();
    if (std::fabs(h) > 0.001f) {
        SetFacing(h > 0.0f);
    }
}

void PlayerController::LateUpdate() {
    if (!_rigidbody2D) {
        return;
    }
    const float vx = _rigidbody2D->Velocity().x;
    if (!IsSurprising) {
        // The speed is passed with its sign, so it is negative when moving left.
        SetSpriteAnimParam(_speedParameter, vx);
    }
    _isMoving = std::fabs(vx) >= MOVING_SPEED;
    // Replaces the value Move() took from the stick with one based on real speed. A player slowed
    // to 0.3 by the web is therefore not running, even at full deflection.
    _isRunning = std::fabs(vx) >= _sprintSpeed * RUNNING_SHARE;
}

void PlayerController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // A ground contact that begins while the body still rises is the ground the hit throws
    // it off (a body that was static behind a tree touches the ground anew), not a landing.
    const bool bRising = _rigidbody2D && _rigidbody2D->Velocity().y > LANDING_RISE_SPEED;
    // The damaged state has no time limit here: it lasts until this contact, and until then
    // Update() ignores the buttons and FixedUpdate() does not call Move().
    if (IsBeingDamaged && !bRising && collision.Collider &&
        collision.Collider->CompareTag(C::TAG_GROUND)) {
        IsBeingDamaged = false;
        SetSpriteAnimParam("IsBeingDamaged", false);
    }
}

namespace {
bool IsSurpriseTargetTag(const engine::Collider2D& collider) {
    return collider.CompareTag(C::TAG_NPC) || collider.CompareTag(C::TAG_DAMAGE);
}
} // namespace

void PlayerController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!IsSurpriseTargetTag(other)) {
        return;
    }
    // Entries of removed characters can never leave through an exit; drop them here so
    // the list does not grow over a long round. Empty entries stay: exits remove them.
    std::erase_if(TargetNPCs, [](const engine::Handle<NPC>& npc) {
        return !npc.Exists() && !(npc == engine::Handle<NPC>());
    });
    // One entry is added per collider, so a character with two colliders inside is listed twice. A
    // collider with no NPC above it adds an empty entry, which Surprise() skips.
    TargetNPCs.emplace_back(other.GetGameObject().GetComponentInParent<NPC>());
}

void PlayerController::OnTriggerExit2D(engine::Collider2D& other) {
    if (!IsSurpriseTargetTag(other)) {
        return;
    }
    const engine::Handle<NPC> npc(other.GetGameObject().GetComponentInParent<NPC>());
    // Removes a single entry, so a character stays a target until its last collider has left.
    if (auto it = std::find(TargetNPCs.begin(), TargetNPCs.end(), npc); it != TargetNPCs.end()) {
        TargetNPCs.erase(it);
    }
}

// Both animators get the same value, so that the web sprite's state follows the main sprite's;
// either may be missing.
void PlayerController::SetSpriteAnimParam(std::string_view key, bool value) {
    if (_spriteAnimator) {
        _spriteAnimator->SetBool(key, value);
    }
    if (_webSpriteAnimator) {
        _webSpriteAnimator->SetBool(key, value);
    }
}

void PlayerController::SetSpriteAnimParam(std::string_view key, float value) {
    if (_spriteAnimator) {
        _spriteAnimator->SetFloat(key, value);
    }
    if (_webSpriteAnimator) {
        _webSpriteAnimator->SetFloat(key, value);
    }
}

void PlayerController::SetSpriteAnimParam(SpriteParameter& parameter, bool value) {
    if (_spriteAnimator) {
        _spriteAnimator->SetBool(parameter.Sprite, value);
    }
    if (_webSpriteAnimator) {
        _webSpriteAnimator->SetBool(parameter.WebSprite, value);
    }
}

// The two halves are not interchangeable: each must go to its own animator.
void PlayerController::SetSpriteAnimParam(SpriteParameter& parameter, float value) {
    if (_spriteAnimator) {
        _spriteAnimator->SetFloat(parameter.Sprite, value);
    }
    if (_webSpriteAnimator) {
        _webSpriteAnimator->SetFloat(parameter.WebSprite, value);
    }
}

} // namespace game
