/*
 * Lets a fired ball remove one character and then spends it. Each trigger contact is checked for
 * the NPC tag, an NPC component and a kind in TargetIDs; the first to pass sets _hasHit, which
 * closes the ball to later contacts. TargetIDs is not a visited field, so it must be filled after
 * the ball is created, and an empty set hits nobody.
 */
#include "game/characters/DamageNPC.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

namespace game {

void DamageNPC::VisitFields(engine::FieldVisitor& v) {
    v.Field("_rigidbody", _rigidbody);
    v.Field("_collider", _collider);
    v.Field("_spriteRenderer", _spriteRenderer);
    v.Field("_hitAudio", _hitAudio);
}

// Parts the template leaves unnamed are the ball's own.
void DamageNPC::Awake() {
    if (!_rigidbody) {
        _rigidbody.Reset(GetComponent<engine::Rigidbody2D>());
    }
    if (!_collider) {
        _collider.Reset(GetComponent<engine::Collider2D>());
    }
    if (!_spriteRenderer) {
        _spriteRenderer.Reset(GetComponent<engine::SpriteRenderer>());
    }
}

void DamageNPC::SetVelocity(engine::Vector2 velocity) {
    if (_rigidbody) {
        _rigidbody->SetVelocity(velocity);
    }
}

void DamageNPC::OnTriggerEnter2D(engine::Collider2D& other) {
    // Every contact of a step is delivered, also after the first one spent the ball.
    if (_hasHit || !other.CompareTag(C::TAG_NPC)) {
        return;
    }
    NPC* npc = other.GetGameObject().GetComponent<NPC>();
    // A kind that is not hunted leaves _hasHit unset, so the ball can still hit the next
    // character.
    if (!npc || !TargetIDs.contains(npc->UniqueID)) {
        return;
    }
    _hasHit = true;
    StageManager* stage = StageManager::Instance.Get();
    if (stage) {
        if (stage->CandyParticle) {
            engine::GameObject& burst =
                engine::Instantiate(stage->CandyParticle, GetTransform().Position(), 0.0f);
            engine::Destroy(burst, PARTICLE_LIFETIME);
        }
        stage->Exterminate(npc);
    }
    // The ball disappears and stops colliding at once, but its object stays for SPENT_LIFETIME,
    // which gives the hit sound time to play.
    if (_collider) {
        _collider->SetEnabled(false);
    }
    if (_spriteRenderer) {
        _spriteRenderer->SetEnabled(false);
    }
    if (_hitAudio) {
        _hitAudio->Play();
    }
    engine::Destroy(GetGameObject(), SPENT_LIFETIME);
}

} // namespace game
