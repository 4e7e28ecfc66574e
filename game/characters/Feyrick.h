#pragma once
// The pursuer. Once the player has collected enough candies it walks the street and
// hunts a player it has seen: it runs at pursuit speed while the player is in the open,
// strikes with a damaging reach when the player is close in front of it, stands for the
// strike's length and hunts on. A player who hides behind a tree is lost. It never
// leaves the street (it turns at both borders); only the cannon removes it.

#include "game/npc/NPC.h"

namespace game {

class Feyrick : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    engine::Collider2D* DamageCollider() const { return _damageCollider; }

private:
    void AttackIfClose();
    const PlayerController* Player() const;
    void SetDamageColliderEnabled(bool bEnabled);

    float _pursuitSpeed = 15.0f;
    float _attackRange = 5.0f;
    float _attackRecoveryDuration = 1.0f;
    engine::Collider2D* _damageCollider = nullptr;
    engine::Handle<PlayerController> _playerController;
    float _attackRecoveryTime = -1.0f;
};

} // namespace game
