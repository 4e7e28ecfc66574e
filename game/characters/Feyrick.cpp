/*
 * Drives the pursuer as a state machine run once per physics step: Walking turns to Pursuiting
 * when it is aware of a player who is not hiding, Pursuiting turns to Attacking when that player
 * is close in front, and Attacking falls back to Pursuiting after a timer. Speed, animator flags
 * and the damage collider are switched along with the state, so a new transition has to set them
 * too. The collider is meant to be on just for the length of a strike.
 */
#include "game/characters/Feyrick.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "game/player/PlayerController.h"
#include "game/round/StageManager.h"

#include <cmath>

namespace game {

void Feyrick::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_pursuitSpeed", _pursuitSpeed);
    v.Field("_attackRange", _attackRange);
    v.Field("_attackRecoveryDuration", _attackRecoveryDuration);
}

void Feyrick::Awake() {
    NPC::Awake();
    if (engine::GameObject* sprite = GetGameObject().FindChild("Sprite")) {
        _damageCollider = sprite->GetComponent<engine::Collider2D>();
    }
    SetDamageColliderEnabled(false);
}

void Feyrick::Start() {
    if (StageManager* stage = StageManager::Instance.Get()) {
        _playerController = stage->PlayerController;
    }
}

// Replaces the base step: the pursuer has no recovery from a fright and never leaves.
void Feyrick::FixedUpdate() {
    TurnAtBorder();

    const PlayerController* player = Player();
    const bool bPlayerHiding = player && player->IsHiding();
    const bool bLost = !IsAwareOfPlayer() || bPlayerHiding;
    // Hiding wipes the awareness itself, so coming out again does not resume the hunt until
    // awareness is set anew.
    if (IsAwareOfPlayer() && bPlayerHiding) {
        SetAwareOfPlayer(false);
    }

    switch (State()) {
    // A strike runs its full length even if the player hides meanwhile; the loss is handled from
    // Pursuiting, a step after the strike ends.
    case EState::Attacking:
        if (engine::Time::Now() >= _attackRecoveryTime) {
            SetState(EState::Pursuiting);
            SetDamageColliderEnabled(false);
            SetSpriteBool(C::IS_ATTACKING, false);
        }
        break;
    case EState::Pursuiting:
        if (bLost) {
            SetState(EState::Walking);
            _speed = _originalSpeed;
            SetDamageColliderEnabled(false);
            SetSpriteBool(C::IS_IN_PURSUIT, false);
        } else {
            AttackIfClose();
        }
        break;
    case EState::Walking:
        if (!bLost) {
            SetState(EState::Pursuiting);
            _speed = _pursuitSpeed;
            SetSpriteBool(C::IS_IN_PURSUIT, true);
        }
        break;
    case EState::Idle:
    case EState::Surprised:
        break;
    }

    if (_shouldMove && FaceDirection != DirectionX::None &&
        (State() == EState::Walking || State() == EState::Pursuiting)) {
        Move();
    }
}

void Feyrick::AttackIfClose() {
    const PlayerController* player = Player();
    if (!player) {
        return;
    }
    const float dx = player->GetTransform().Position().x - GetTransform().Position().x;
    // The range is exclusive: with 5, a player 4.9 away can be struck at and one 5 away cannot.
    if (!(std::fabs(dx) < _attackRange)) {
        return;
    }
    // At exactly the same x neither side counts as in front, so no strike starts.
    const bool bInFront = (dx < 0.0f && FaceDirection == DirectionX::Left) ||
                          (dx > 0.0f && FaceDirection == DirectionX::Right);
    if (!bInFront) {
        return;
    }
    SetState(EState::Attacking);
    _attackRecoveryTime = engine::Time::Now() + _attackRecoveryDuration;
    if (_damageCollider) {
        const engine::Vector2 offset = _damageCollider->Offset();
        const float side = FaceDirection == DirectionX::Left ? -1.0f : 1.0f;
        // Taking the absolute value first makes the result independent of earlier strikes: an
        // offset of 2 or -2 becomes -2 facing left and 2 facing right.
        _damageCollider->SetOffset({side * std::fabs(offset.x), offset.y});
    }
    SetDamageColliderEnabled(true);
    Stop();
    SetSpriteBool(C::IS_ATTACKING, true);
}

// The stage may have been given its player after this pursuer started (tests).
const PlayerController* Feyrick::Player() const {
    return _playerController ? _playerController.Get() : FindPlayer();
}

void Feyrick::SetDamageColliderEnabled(bool bEnabled) {
    if (_damageCollider) {
        _damageCollider->SetEnabled(bEnabled);
    }
}

} // namespace game
