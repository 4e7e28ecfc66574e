#pragma once
// The merchant's cannonball: it flies as fired and removes the first character it
// touches whose kind is among its targets (with a burst of sparkles where it hits),
// then falls silent and vanishes. Characters of other kinds it passes through.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/npc/NPC.h"

#include <set>

namespace engine {
class AudioSource;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
} // namespace engine

namespace game {

class DamageNPC : public engine::Component {
public:
    static constexpr float PARTICLE_LIFETIME = 1.0f;
    static constexpr float SPENT_LIFETIME = 2.0f;

    // The kinds the ball may hit; the merchant fills it as he fires.
    std::set<NPC::EID> TargetIDs;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void SetVelocity(engine::Vector2 velocity);
    bool HasHit() const { return _hasHit; }

private:
    engine::Handle<engine::Rigidbody2D> _rigidbody;
    engine::Handle<engine::Collider2D> _collider;
    engine::Handle<engine::SpriteRenderer> _spriteRenderer;
    engine::Handle<engine::AudioSource> _hitAudio;
    bool _hasHit = false;
};

} // namespace game
