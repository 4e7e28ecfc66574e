#pragma once
// The collectible candy: a small physics object that cannot be touched during its
// first 0.3 seconds, can be given a timed end with a shrink, and leaves a particle
// effect behind when it is removed.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/npc/NPC.h"

namespace engine {
class Collider2D;
}

namespace game {

class Candy : public engine::Component {
public:
    // Seconds after creation before anything can touch the candy.
    static constexpr float ACTIVATION_DELAY = 0.3f;
    // The shrink animation ends this many seconds before the removal.
    static constexpr float SHRINK_LEAD = 0.001f;
    // Seconds the removal effect stays.
    static constexpr float PARTICLE_LIFETIME = 1.0f;

    NPC::EID Creator = NPC::EID::None;
    bool IsWithMouse = false;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // A timed end after lifespan seconds; with bKill the candy is killed at once.
    void Destroy(float lifespan, bool bKill);
    // Cancels a timed end that Destroy scheduled (not a plain removal).
    void CancelDestroy();
    bool IsAlive() const { return _isAlive; }

protected:
    void ActivateCollider();
    void Shrink();
    void DestroyWrapper();

    engine::Handle<engine::Animator> _animator;
    engine::Collider2D* _collider = nullptr;
    bool _isAlive = true;
};

} // namespace game
