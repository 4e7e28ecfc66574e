#pragma once
// A character that stands startled when surprised and then lunges toward the side
// where the player was, with a damaging collider live for the lunge.

#include "game/npc/NPC.h"

namespace game {

class NPCAttacker : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnSurprised() override;

    engine::Collider2D* DamageCollider() const { return _damageCollider; }

protected:
    engine::Routine E_Attack();
    engine::Routine E_EndAttack();

    float _attackDuration = 1.0f;
    float _attackSpeed = 2.0f;
    bool _isMeleeAttacker = true;
    engine::Collider2D* _damageCollider = nullptr;
    DirectionX _faceDirectionBeforeAttack = DirectionX::None;

private:
    void SetDamageColliderEnabled(bool bEnabled);

    engine::RoutineHandle _attackRoutine;
    engine::RoutineHandle _endAttackRoutine;
};

} // namespace game
