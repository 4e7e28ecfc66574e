/*
 * Adds a lunge after the startle, as two routines in a chain. OnSurprised starts E_Attack, which
 * waits out the recovery time, turns to the player, raises _speed's replacement _attackSpeed into
 * use and starts E_EndAttack; that one waits for the attack duration and returns to walking. The
 * movement itself comes from NPC::FixedUpdate, which moves an Attacking character at _speed.
 */
#include "game/npc/NPCAttacker.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/PlayerController.h"

namespace game {

void NPCAttacker::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_attackDuration", _attackDuration);
    v.Field("_attackSpeed", _attackSpeed);
    v.Field("_isMeleeAttacker", _isMeleeAttacker);
}

void NPCAttacker::Awake() {
    NPC::Awake();
    if (engine::GameObject* sprite = GetGameObject().FindChild("Sprite")) {
        _damageCollider = sprite->GetComponent<engine::Collider2D>();
    }
    // Only a melee attacker has its collider limited to the lunge; for others E_EndAttack leaves
    // it on.
    if (_isMeleeAttacker) {
        SetDamageColliderEnabled(false);
    }
}

void NPCAttacker::OnSurprised() {
    NPC::OnSurprised();
    // A leftover E_EndAttack from an earlier surprise could otherwise cut the new lunge short.
    StopRoutine(_attackRoutine);
    StopRoutine(_endAttackRoutine);
    _attackRoutine = StartRoutine(E_Attack());
}

engine::Routine NPCAttacker::E_Attack() {
    co_await engine::WaitForSeconds{_surprisedRecoveryDuration};

    SetState(EState::Attacking);
    SetDamageColliderEnabled(true);
    _originalSpeed = _speed;
    _faceDirectionBeforeAttack = FaceDirection;

    // The player's side is read once, so the lunge does not follow a player who slips past.
    if (const PlayerController* player = FindPlayer()) {
        const bool isPlayerRight =
            GetTransform().Position().x < player->GetTransform().Position().x;
        FaceDirection = isPlayerRight ? DirectionX::Right : DirectionX::Left;
        if (_spriteRenderer) {
            _spriteRenderer->FlipX = isPlayerRight;
        }
    }

    _speed = _attackSpeed;
    SetSpriteBool(C::IS_SURPRISED, false);
    SetSpriteBool(C::IS_ATTACKING, true);
    _endAttackRoutine = StartRoutine(E_EndAttack());
}

engine::Routine NPCAttacker::E_EndAttack() {
    co_await engine::WaitForSeconds{_attackDuration};

    SetState(EState::Walking);
    if (_isMeleeAttacker) {
        SetDamageColliderEnabled(false);
    }
    _speed = _originalSpeed;
    FaceDirection = _faceDirectionBeforeAttack;
    Face(_faceDirectionBeforeAttack);
    SetSpriteBool(C::IS_ATTACKING, false);
}

void NPCAttacker::SetDamageColliderEnabled(bool bEnabled) {
    if (_damageCollider) {
        _damageCollider->SetEnabled(bEnabled);
    }
}

} // namespace game
