/*
 * Flies by its body's velocity alone and funnels both kinds of contact into TryCatch, which slows
 * the player, counts the catch and destroys the web. OnDestroy adds the particle, so it appears
 * after a catch as well as when the thrower's time limit runs out.
 */
#include "game/candy/Web.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/candy/CandyMoverTally.h"
#include "game/player/PlayerController.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

namespace game {

void Web::VisitFields(engine::FieldVisitor& v) {
    v.Field("_slowDuration", _slowDuration);
    v.Field("_rigidbody", _rigidbody);
    v.Field("_spriteRenderer", _spriteRenderer);
}

void Web::Awake() {
    if (!_rigidbody) {
        _rigidbody.Reset(GetComponent<engine::Rigidbody2D>());
    }
    if (!_spriteRenderer) {
        _spriteRenderer.Reset(GetGameObject().GetComponentInChildren<engine::SpriteRenderer>());
    }
}

void Web::SetVelocity(engine::Vector2 velocity) {
    if (engine::Rigidbody2D* body = _rigidbody.Get()) {
        body->SetVelocity(velocity);
    }
    if (engine::SpriteRenderer* sprite = _spriteRenderer.Get()) {
        sprite->FlipX = velocity.x > 0.0f;
    }
}

void Web::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.Collider) {
        TryCatch(*collision.Collider);
    }
}

void Web::OnTriggerEnter2D(engine::Collider2D& other) {
    TryCatch(other);
}

void Web::TryCatch(engine::Collider2D& other) {
    // Two contacts of one step must not catch twice.
    if (_hasCaught || !other.CompareTag(C::TAG_PLAYER_HIT_BOX)) {
        return;
    }
    // The touched collider is only the hit box; the player component is looked up on the object
    // that owns its body.
    const engine::Rigidbody2D* body = other.GetAttachedRigidbody();
    PlayerController* player =
        body ? body->GetGameObject().GetComponent<PlayerController>() : nullptr;
    // Returning before _hasCaught is set lets the web fly on past a hidden player and still catch
    // at a later contact.
    if (!player || player->IsHiding()) {
        return;
    }
    _hasCaught = true;
    player->SetCaughtByWeb(_slowDuration);
    CandyMoverTally::AddWebCaught();
    engine::Destroy(GetGameObject());
}

void Web::OnDestroy() {
    // Nothing new may be spawned into a scene that is being torn down.
    if (IsSceneUnloading()) {
        return;
    }
    StageManager* stage = StageManager::Instance.Get();
    if (!stage || !stage->CandyParticle) {
        return;
    }
    engine::GameObject& particle =
        engine::Instantiate(stage->CandyParticle, GetTransform().Position(), 0.0f);
    // The particle needs its own time limit, since the web is no longer there to remove it.
    engine::Destroy(particle, PARTICLE_LIFETIME);
}

} // namespace game
