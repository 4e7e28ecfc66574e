/*
 * Places the character to one side of the player at a random distance, leaves it lying there for a
 * delay, then wakes it and sends it back toward the side the player was on. Awake looks up the
 * ground child and blocks movement, Start does the placing and starts the wake-up routine, and
 * that routine lifts the block once the rise is over. The ground child and its parts may be absent
 * at run time, so each use tests its pointer.
 */
#include "game/characters/Cadmire.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/PlayerController.h"

#include <cmath>

namespace game {

void Cadmire::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_spawnDistanceRange", _spawnDistanceRange);
    v.Field("_wakeUpDelay", _wakeUpDelay);
}

std::string Cadmire::CheckSettings() const {
    const engine::GameObject* ground = GetGameObject().FindChild(GROUND_CHILD);
    if (!ground || !ground->GetComponent<engine::Animator>() ||
        !ground->GetComponent<engine::ParticleSystem>()) {
        return "needs a child \"Ground\" (the opening it rises from) with an Animator and a "
               "ParticleSystem";
    }
    return {};
}

void Cadmire::Awake() {
    NPC::Awake();
    _ground = GetGameObject().FindChild(GROUND_CHILD);
    if (_ground) {
        _groundAnimator = _ground->GetComponent<engine::Animator>();
        _groundParticleSystem = _ground->GetComponent<engine::ParticleSystem>();
        _ground->SetActive(false);
    }
    _shouldMove = false; // it lies still while it rises
}

void Cadmire::Start() {
    UniqueSpawn();
    // Recorded after UniqueSpawn, which moves the character and may mirror the opening; an earlier
    // reading would pin the opening to the wrong place.
    if (_ground) {
        _spawnGroundPosition = _ground->GetTransform().Position();
    }
}

void Cadmire::UniqueSpawn() {
    _spawnDirectionX = C::RandomDirectionX();
    const float distance = engine::Random::Range(_spawnDistanceRange.x, _spawnDistanceRange.y);
    if (const PlayerController* player = FindPlayer()) {
        const engine::Vector3 p = player->GetTransform().Position();
        const engine::Vector3 own = GetTransform().Position();
        // With the player at x 10 and a distance of 8, it lands at 18 on the right or at 2 on the
        // left. Without a player it stays where it was placed.
        const float x = _spawnDirectionX == DirectionX::Right ? p.x + distance : p.x - distance;
        GetTransform().SetPosition({x, own.y, p.z});
    }
    // It already looks toward the player's side while it lies there, so a rise just past
    // a border is not taken for leaving the street.
    FaceDirection = _spawnDirectionX == DirectionX::Right ? DirectionX::Left : DirectionX::Right;
    if (_spawnDirectionX == DirectionX::Left) {
        if (_ground) {
            engine::Transform& ground = _ground->GetTransform();
            const engine::Vector3 local = ground.LocalPosition();
            ground.SetLocalPosition({-local.x, local.y, local.z});
        }
        SetSpriteBool("IsFacingRight", true);
    }
    if (_ground) {
        _ground->SetActive(true);
    }
    StartRoutine(E_WakeUp());
}

void Cadmire::Update() {
    if (_ground) {
        // The opening is a child and would travel along as the character hops off, so it is put
        // back at its recorded spot on every update.
        _ground->GetTransform().SetPosition(_spawnGroundPosition);
    }
}

engine::Routine Cadmire::E_WakeUp() {
    co_await engine::WaitForSeconds{_wakeUpDelay};
    if (_spriteAnimator) {
        _spriteAnimator->SetTrigger("WakeUp");
    }
    if (_groundParticleSystem) {
        _groundParticleSystem->Stop();
    }
    // With the defaults it can move 3 seconds after Start: 2 of delay, then 1 for the rise.
    co_await engine::WaitForSeconds{RISE_SECONDS};
    _shouldMove = true;
    Face(_spawnDirectionX == DirectionX::Right ? DirectionX::Left : DirectionX::Right);
    SetSpriteBool(C::IS_IN_PURSUIT, true);
    if (_groundAnimator) {
        _groundAnimator->SetTrigger("Disappear");
    }
}

} // namespace game
