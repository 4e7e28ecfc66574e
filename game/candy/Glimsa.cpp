/*
 * Adds a gift for the first surprise to the NPC behaviour. OnSurprised schedules Give, which ends
 * the surprised look, throws a copy of the stage's gift template and shortens the surprises that
 * follow.
 */
#include "game/candy/Glimsa.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/candy/GlimsaCandy.h"
#include "game/round/StageManager.h"

namespace game {

void Glimsa::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_candyVelocityRange", _candyVelocityRange);
    v.Field("_candyLifespan", _candyLifespan);
}

void Glimsa::Awake() {
    NPC::Awake();
    _giftSound.Reset(GetComponent<engine::AudioSource>());
}

// The art faces left: a giver walking right holds its gift out on the other side.
void Glimsa::OnSpawn() {
    NPC::OnSpawn();
    engine::GameObject* dropPoint = _candyDropPoint.Get();
    if (FaceDirection == DirectionX::Right && dropPoint) {
        engine::Transform& transform = dropPoint->GetTransform();
        const engine::Vector3 local = transform.LocalPosition();
        // Negating mirrors the point once per spawn, 0.4 becoming -0.4; a second pass would put it
        // back on the left.
        transform.SetLocalPosition({-local.x, local.y, local.z});
    }
}

void Glimsa::OnSurprised() {
    NPC::OnSurprised();
    if (!_isSurprisedOnce) {
        Invoke("Give", GIVE_DELAY, &Glimsa::Give);
    }
}

void Glimsa::Give() {
    SetSpriteBool(C::IS_SURPRISED, false);
    StageManager* stage = StageManager::Instance.Get();
    if (stage && stage->GlimsaCandyTemplate) {
        const engine::GameObject* dropPoint = _candyDropPoint.Get();
        // Without a drop point the gift starts at the giver's own position.
        const engine::Vector3 at =
            dropPoint ? dropPoint->GetTransform().Position() : GetTransform().Position();
        engine::GameObject& object = engine::Instantiate(stage->GlimsaCandyTemplate, at, 0.0f);
        // With the default range, vx falls between -1.5 and 1.5 and vy between 5 and 7.
        const float vx = engine::Random::Range(_candyVelocityRange.w, _candyVelocityRange.x);
        const float vy = engine::Random::Range(_candyVelocityRange.y, _candyVelocityRange.z);
        if (auto* gift = object.GetComponent<GlimsaCandy>()) {
            gift->SetVelocity({vx, vy});
            // Not a kill: the gift can still be collected until its time runs out.
            gift->Destroy(_candyLifespan, false);
        }
        if (engine::AudioSource* chime = _giftSound.Get()) {
            chime->PlayOneShot();
        }
    }
    // Outside the check above, so later surprises are shortened even when the stage has no gift
    // template.
    _surprisedRecoveryDuration = LATER_SURPRISE_DURATION;
}

} // namespace game
