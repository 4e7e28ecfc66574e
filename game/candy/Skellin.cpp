/*
 * Turns a surprise into a delayed throw: OnSurprised schedules LaunchWeb, which builds the web
 * from the stage's template, sends it off level and plays the sound. Update separately keeps the
 * sprite turned to the player during the attack state.
 */
#include "game/candy/Skellin.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/candy/Web.h"
#include "game/player/PlayerController.h"
#include "game/round/StageManager.h"

namespace game {

void Skellin::VisitFields(engine::FieldVisitor& v) {
    NPCAttacker::VisitFields(v);
    v.Field("_webLaunchDelay", _webLaunchDelay);
    v.Field("_webProjectileSpeed", _webProjectileSpeed);
    v.Field("_webLifespan", _webLifespan);
}

void Skellin::Awake() {
    NPCAttacker::Awake();
    _throwSound.Reset(GetComponent<engine::AudioSource>());
}

void Skellin::Update() {
    if (State() != EState::Attacking || !_spriteRenderer) {
        return;
    }
    if (const PlayerController* player = FindPlayer()) {
        // FlipX true looks right; a player at exactly the same x gives left, as in LaunchWeb.
        _spriteRenderer->FlipX = player->GetTransform().Position().x > GetTransform().Position().x;
    }
}

void Skellin::OnSurprised() {
    NPCAttacker::OnSurprised();
    Invoke("LaunchWeb", _webLaunchDelay, &Skellin::LaunchWeb);
}

void Skellin::LaunchWeb() {
    StageManager* stage = StageManager::Instance.Get();
    if (!stage || !stage->WebTemplate) {
        return;
    }
    // Position and aim are read at the launch, not at the surprise, so a player who changes sides
    // during the delay is still thrown at.
    const engine::Vector3 at = GetTransform().Position();
    engine::GameObject& object = engine::Instantiate(stage->WebTemplate, {at.x, at.y, WEB_Z}, 0.0f);
    const PlayerController* player = FindPlayer();
    // With no player to aim at, the web goes the way the thrower faces.
    const bool isPlayerLeft =
        player ? player->GetTransform().Position().x <= at.x : FaceDirection != DirectionX::Right;
    const engine::Vector2 direction{isPlayerLeft ? -1.0f : 1.0f, 0.0f};
    if (Web* web = object.GetComponent<Web>()) {
        web->SetVelocity(direction * _webProjectileSpeed);
    }
    // This bounds a web that misses; one that catches the player removes itself earlier.
    engine::Destroy(object, _webLifespan);
    if (engine::AudioSource* whoosh = _throwSound.Get()) {
        whoosh->PlayOneShot();
    }
}

} // namespace game
