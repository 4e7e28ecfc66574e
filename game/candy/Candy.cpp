/*
 * Runs a candy's life on named timers. Awake switches the collider off and ActivateCollider
 * switches it back on; Destroy queues Shrink and DestroyWrapper, which CancelDestroy withdraws
 * while the candy is alive. Once killed, _isAlive stays false, and further Destroy and
 * CancelDestroy calls do nothing.
 */
#include "game/candy/Candy.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "game/round/StageManager.h"

#include <algorithm>

namespace game {

void Candy::VisitFields(engine::FieldVisitor& v) {
    v.Field("Creator", Creator);
    v.Field("_animator", _animator);
}

void Candy::Awake() {
    _collider = GetComponent<engine::Collider2D>();
    if (_collider) {
        _collider->SetEnabled(false);
    }
    Invoke("ActivateCollider", ACTIVATION_DELAY, &Candy::ActivateCollider);
}

void Candy::OnDestroy() {
    // Without this check, unloading a scene would spawn a removal effect for each candy in it.
    if (IsSceneUnloading()) {
        return;
    }
    StageManager* stage = StageManager::Instance.Get();
    if (!stage || !stage->CandyParticle) {
        return;
    }
    engine::GameObject& particle =
        engine::Instantiate(stage->CandyParticle, GetTransform().Position(), 0.0f);
    engine::Destroy(particle, PARTICLE_LIFETIME);
}

void Candy::Destroy(float lifespan, bool bKill) {
    if (!_isAlive) {
        return;
    }
    if (bKill) {
        _isAlive = false;
        if (_collider) {
            _collider->SetEnabled(false);
        }
    }
    CancelInvoke("Shrink");
    const float shrinkLength = _animator ? _animator->ClipLength(0) : 0.0f;
    // With lifespan 5 and a 0.5 second clip the shrink starts after 4.499 seconds; with lifespan
    // 0.1 the result would be negative, so it starts at once.
    const float shrinkDelay = std::max(0.0f, lifespan - shrinkLength - SHRINK_LEAD);
    Invoke("Shrink", shrinkDelay, &Candy::Shrink);
    Invoke("DestroyWrapper", lifespan, &Candy::DestroyWrapper);
}

void Candy::CancelDestroy() {
    if (!_isAlive) {
        return;
    }
    CancelInvoke("Shrink");
    CancelInvoke("DestroyWrapper");
}

void Candy::ActivateCollider() {
    // A candy killed before it became collectable stays untouchable.
    if (_collider && _isAlive) {
        _collider->SetEnabled(true);
    }
}

void Candy::Shrink() {
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetTrigger("Shrink");
    }
}

void Candy::DestroyWrapper() {
    engine::Destroy(GetGameObject());
}

} // namespace game
