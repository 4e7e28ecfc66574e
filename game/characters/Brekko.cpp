/*
 * Sells cannon shots at the characters listed in _targetIDs. While idle, Update keeps the player's
 * nearness flag and the price bubble current; TryInteract takes the price and starts E_Attack, a
 * routine that aims, fires and reloads across two waits. The state links them: leaving Idle stops
 * the updates, and the routine returns to Idle only if nothing else changed the state. IsNear and
 * NearestTarget both read the stage's character list.
 */
#include "game/characters/Brekko.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/characters/DamageNPC.h"
#include "game/player/PlayerController.h"
#include "game/round/StageManager.h"
#include "game/round/StreetEvents.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// With the reload this keeps the merchant out of Idle for about two seconds per shot.
constexpr float AIM_SECONDS = 1.0f;
constexpr float RELOAD_SECONDS = 1.0f;

} // namespace

void Brekko::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_interactDistance", _interactDistance);
    v.Field("_price", _price);
    v.Field("_cannonballVelocity", _cannonballVelocity);
    v.Field("_cannonballLifespan", _cannonballLifespan);
    v.Field("_cannonTransform", _cannonTransform);
    v.Field("_targetIDs", _targetIDs);
    v.Field("_priceBubble", _priceBubble);
    v.Field("_buyAudio", _buyAudio);
    v.Field("_fireAudio", _fireAudio);
}

// Matches by UniqueID, so an empty list makes nobody a target and IsNear stays false.
bool Brekko::IsTarget(const NPC& npc) const {
    return std::find(_targetIDs.begin(), _targetIDs.end(), npc.UniqueID) != _targetIDs.end();
}

// The player within reach, and someone worth a shot on the street.
bool Brekko::IsNear() const {
    const StageManager* stage = StageManager::Instance.Get();
    const PlayerController* player = FindPlayer();
    if (!stage || !player) {
        return false;
    }
    const float distance =
        std::fabs(player->GetTransform().Position().x - GetTransform().Position().x);
    // Only the horizontal distance counts, and a player at exactly _interactDistance is still
    // near.
    if (distance > _interactDistance) {
        return false;
    }
    return std::any_of(stage->NPCInstances.begin(), stage->NPCInstances.end(),
                       [this](const engine::Handle<NPC>& npc) { return npc && IsTarget(*npc); });
}

// The hunted character nearest to the merchant; the earlier listed one on a tie.
NPC* Brekko::NearestTarget() const {
    const StageManager* stage = StageManager::Instance.Get();
    if (!stage) {
        return nullptr;
    }
    const float ownX = GetTransform().Position().x;
    NPC* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const engine::Handle<NPC>& handle : stage->NPCInstances) {
        NPC* npc = handle.Get();
        if (!npc || !IsTarget(*npc)) {
            continue;
        }
        const float distance = std::fabs(npc->GetTransform().Position().x - ownX);
        // The null test takes the first target whatever its distance, as nearestDistance starts at
        // 0 and nothing could be smaller.
        if (!nearest || distance < nearestDistance) {
            nearest = npc;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void Brekko::Update() {
    if (State() != EState::Idle) {
        return; // the player's flag and the bubble keep what they showed
    }
    const bool bNear = IsNear();
    // Written on each idle update, so the flag also drops to false when the player walks off or
    // the last target leaves.
    if (StageManager* stage = StageManager::Instance.Get(); stage && stage->PlayerController) {
        stage->PlayerController->IsNearBrekko = bNear;
    }
    ShowPriceBubble(bNear);
}

void Brekko::TryInteract() {
    if (!IsNear()) {
        return;
    }
    NPC* target = NearestTarget();
    StageManager* stage = StageManager::Instance.Get();
    // The payment stands last in the condition, so no candy is asked for unless there is a target.
    // A refused payment ends the purchase without sound or shot.
    if (!target || !stage || !stage->AddCandyCount(-_price, EID::None)) {
        return;
    }
    if (_buyAudio) {
        _buyAudio->Play();
    }
    StartRoutine(E_Attack(engine::Handle<NPC>(target)));
}

void Brekko::Face(DirectionX direction) {
    NPC::Face(direction);
    if (!_cannonTransform) {
        return;
    }
    engine::Transform& cannon = _cannonTransform->GetTransform();
    const engine::Vector3 local = cannon.LocalPosition();
    const float side = direction == DirectionX::Left ? -1.0f : 1.0f;
    // Taking the absolute value first makes repeated calls harmless: a cannon at -0.4 goes to 0.4
    // when facing right and stays there on a second call.
    cannon.SetLocalPosition({side * std::fabs(local.x), local.y, local.z});
}

engine::Routine Brekko::E_Attack(engine::Handle<NPC> targetNPC) {
    SetState(EState::Attacking);
    // Update does nothing outside Idle, so the bubble has to be hidden here by hand.
    ShowPriceBubble(false);
    // The aim is taken now: the ball flies that way whatever the target does meanwhile.
    const float targetX =
        targetNPC ? targetNPC->GetTransform().Position().x : GetTransform().Position().x;
    // A target that is already gone yields an offset of 0, which counts as right both here and in
    // Fire.
    const float offset = targetX - GetTransform().Position().x;
    Face(offset >= 0.0f ? DirectionX::Right : DirectionX::Left);

    co_await engine::WaitForSeconds{AIM_SECONDS};
    // The offset survives the wait as a plain number, so the target need not exist any more.
    Fire(offset);

    co_await engine::WaitForSeconds{RELOAD_SECONDS};
    // A fright during the shot is ended by its own recovery, not by the reload.
    if (State() == EState::Attacking) {
        SetState(EState::Idle);
    }
}

// Uses only the sign of offset, not its size. For a merchant at 5 and a target at 3 the offset is
// -2, and the ball gets the negated horizontal speed with the vertical one unchanged.
void Brekko::Fire(float offset) {
    if (_spriteAnimator) {
        _spriteAnimator->SetTrigger("Attack");
    }
    if (_fireAudio) {
        _fireAudio->Play();
    }
    StageManager* stage = StageManager::Instance.Get();
    // Without a template the animation and sound have already played, but no ball appears and no
    // shot is counted.
    if (!stage || !stage->CannonballTemplate) {
        return;
    }
    const engine::Vector3 muzzle =
        _cannonTransform ? _cannonTransform->GetTransform().Position() : GetTransform().Position();
    engine::GameObject& ball = engine::Instantiate(stage->CannonballTemplate, muzzle, 0.0f);
    if (auto* damage = ball.GetComponent<DamageNPC>()) {
        // The ball gets its own copy of the list, as a set.
        damage->TargetIDs = std::set<EID>(_targetIDs.begin(), _targetIDs.end());
        const float vx = offset >= 0.0f ? _cannonballVelocity.x : -_cannonballVelocity.x;
        damage->SetVelocity({vx, _cannonballVelocity.y});
    }
    engine::Destroy(ball, _cannonballLifespan);
    ++StreetEvents::Run().CannonShots;
}

void Brekko::ShowPriceBubble(bool bShow) {
    // Acts only on a change, so the call from each idle update does not set the same state again.
    if (_priceBubble && _priceBubble->ActiveSelf() != bShow) {
        _priceBubble->SetActive(bShow);
    }
}

} // namespace game
