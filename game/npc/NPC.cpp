/*
 * Runs a street character as a small state machine. FixedUpdate deals with the border first, then
 * either waits out the Surprised state or moves the body along FaceDirection. The trigger
 * callbacks keep _isAwareOfPlayer: a stay in sight can set it through LookAtPlayer, and an exit
 * can clear it. Surprised reads that flag, since a player who has been noticed cannot surprise the
 * character; on success it starts the recovery timer, calls OnSurprised and drops the candies.
 * Awake has to run first, as it finds the body, sprite and animators used by the rest.
 */
#include "game/npc/NPC.h"

#include "game/candy/CandyToss.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/DataManager.h"
#include "game/player/PlayerController.h"
#include "game/round/StageManager.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// The spread drop is timed as a whole, however many candies there are: 3 candies fall 0.5 / 3,
// about 0.17 seconds, apart.
constexpr float SPREAD_DROP_SECONDS = 0.5f;
constexpr float DROP_FORCE_X = 5.0f;
constexpr float DROP_FORCE_Y_MIN = 3.0f;
constexpr float AT_ONCE_DROP_FORCE_Y_MAX = 6.0f;
constexpr float SPREAD_DROP_FORCE_Y_MAX = 8.0f;
constexpr float DROP_TORQUE = 50.0f;

float Sign(DirectionX direction) {
    switch (direction) {
    case DirectionX::Left:
        return -1.0f;
    case DirectionX::Right:
        return 1.0f;
    default:
        return 0.0f;
    }
}

bool IsYousei(NPC::EID id) {
    return id == NPC::EID::Yousei0 || id == NPC::EID::Yousei1 || id == NPC::EID::Yousei2;
}

} // namespace

NPC::NPC() {
    HearStaysOnlyFrom(C::TAG_PLAYER);
}

void NPC::VisitFields(engine::FieldVisitor& v) {
    v.Field("UniqueID", UniqueID);
    v.Field("_canBeSurprised", _canBeSurprised);
    v.Field("_canBeSurprisedAgain", _canBeSurprisedAgain);
    v.Field("_shouldDetectPlayer", _shouldDetectPlayer);
    v.Field("_shouldFacePlayerOnDetection", _shouldFacePlayerOnDetection);
    v.Field("_isAwareForever", _isAwareForever);
    v.Field("_runnerDetectRange", _runnerDetectRange);
    v.Field("_walkerDetectRange", _walkerDetectRange);
    v.Field("_shouldMove", _shouldMove);
    v.Field("_speed", _speed);
    v.Field("_shouldTurnAtBorder", _shouldTurnAtBorder);
    v.Field("_surprisedRecoveryDuration", _surprisedRecoveryDuration);
    v.Field("_candyCount", _candyCount);
    v.Field("DropCandiesAtOnce", DropCandiesAtOnce);
    v.Field("_candyDropPoint", _candyDropPoint);
    v.Field("_positionZ", _positionZ);
    v.Field("_destroyBorderX", _destroyBorderX);
    v.Field("FaceDirection", FaceDirection);
}

void NPC::Awake() {
    engine::Transform& transform = GetTransform();
    engine::Vector3 position = transform.Position();
    transform.SetPosition({position.x, position.y, _positionZ});

    // These pointers stay null when a child or component is missing, and the later uses check for
    // that. An override of Awake must call this one, or the character neither moves nor animates.
    _rigidbody2D = GetComponent<engine::Rigidbody2D>();
    if (engine::GameObject* sprite = GetGameObject().FindChild("Sprite")) {
        _spriteRenderer = sprite->GetComponent<engine::SpriteRenderer>();
        _spriteAnimator = sprite->GetComponent<engine::Animator>();
    }
    if (engine::GameObject* emote = GetGameObject().FindChild("Emote")) {
        _emoteAnimator = emote->GetComponent<engine::Animator>();
    }

    // _shouldMove picks the first state, so its setting has to be in place before Awake.
    _state = _shouldMove ? EState::Walking : EState::Idle;
    _originalSpeed = _speed;
}

void NPC::FixedUpdate() {
    // Checked before the state, so a startled character can still turn or be destroyed at the
    // border.
    if (_shouldTurnAtBorder) {
        TurnAtBorder();
    } else {
        CheckBorderDestroy();
    }

    if (_state == EState::Surprised) {
        if (engine::Time::Now() >= _surprisedRecoveryTime) {
            // State and animation are put back before the hook runs, so an override can choose
            // another state with SetState and it will stand.
            _state = _shouldMove ? EState::Walking : EState::Idle;
            SetSpriteBool(C::IS_SURPRISED, false);
            OnSurpriseRecovery();
        }
        // Also reached on the step that recovers, so walking resumes one fixed step later.
        return;
    }

    // Idle and Pursuiting are not moved here; a subclass that uses Pursuiting has to call Move
    // itself.
    if (_shouldMove && FaceDirection != DirectionX::None &&
        (_state == EState::Walking || _state == EState::Attacking)) {
        Move();
    }
}

void NPC::OnTriggerStay2D(engine::Collider2D& other) {
    // Called for every collider staying in the character's sight, every step: the tag is
    // compared inline.
    if (!_shouldDetectPlayer || _isAwareOfPlayer ||
        !other.GetGameObject().CompareTag(C::TAG_PLAYER)) {
        return;
    }
    LookAtPlayer(other);
}

void NPC::LookAtPlayer(engine::Collider2D& other) {
    const float dx = other.GetTransform().Position().x - GetTransform().Position().x;
    const auto* player = other.GetComponent<PlayerController>();
    StageManager* stage = StageManager::Instance.Get();
    // Leaving without setting the flag means the next stay tries again, for example once play has
    // begun.
    if (!player || !stage || !stage->IsPlaying) {
        return;
    }
    if (!NoticesPlayer(*player, dx)) {
        return;
    }

    if (_emoteAnimator) {
        _emoteAnimator->SetBool("Exclamation", true);
    }
    _isAwareOfPlayer = true;
    // An attacking character keeps its direction, so noticing the player cannot turn it round in
    // mid-lunge.
    if (_shouldFacePlayerOnDetection && _state != EState::Attacking) {
        Face(dx < 0.0f ? DirectionX::Left : DirectionX::Right);
    }
}

// Movement is tested before hiding and works from behind too. With the default ranges (5 running,
// -1 walking) and the character facing left, a player at dx 3 is noticed when running, since 3 <=
// 5, but not when only walking: a distance is never <= -1, and the player is not in front.
// Otherwise a player who is not hiding is noticed on the faced side at whatever distance the
// trigger reports, and dx 0 counts as neither side.
bool NPC::NoticesPlayer(const PlayerController& player, float dx) const {
    const float distance = std::fabs(dx);
    if (player.IsMoving() && distance <= _walkerDetectRange) {
        return true;
    }
    if (player.IsRunning() && distance <= _runnerDetectRange) {
        return true;
    }
    if (player.IsHiding()) {
        return false;
    }
    return (dx < 0.0f && FaceDirection == DirectionX::Left) ||
           (dx > 0.0f && FaceDirection == DirectionX::Right);
}

void NPC::OnTriggerExit2D(engine::Collider2D& other) {
    // The last condition makes awareness permanent for a character that can be surprised only once
    // and already has been.
    if (!other.CompareTag(C::TAG_PLAYER) || !_isAwareOfPlayer || _isAwareForever ||
        (!_canBeSurprisedAgain && _isSurprisedOnce)) {
        return;
    }
    if (_emoteAnimator) {
        _emoteAnimator->SetBool("Exclamation", false);
        if (_state != EState::Surprised) {
            _emoteAnimator->SetTrigger("Question");
        }
    }
    _isAwareOfPlayer = false;
}

void NPC::OnDestroy() {
    StageManager* stage = StageManager::Instance.Get();
    if (!stage) {
        return;
    }
    const engine::Handle<NPC> self(this);
    auto& instances = stage->NPCInstances;
    // Takes the character out of the stage's list, which would otherwise keep a handle to a
    // destroyed object.
    instances.erase(std::remove(instances.begin(), instances.end(), self), instances.end());
    if (UniqueID != EID::None) {
        stage->SpawnedUniqueNPCSet.erase(UniqueID);
    }
}

// Writes the flip only when the direction changes. Code that assigns FaceDirection directly relies
// on Move to bring the sprite into line.
void NPC::Face(DirectionX direction) {
    if (direction == FaceDirection) {
        return;
    }
    FaceDirection = direction;
    if (_spriteRenderer) {
        _spriteRenderer->FlipX = direction == DirectionX::Right;
    }
}

bool NPC::Surprised(bool isByPlayer) {
    if (_state == EState::Surprised) {
        return false;
    }
    // Happens before the refusal test, so the character turns to the player even when the surprise
    // fails.
    if (isByPlayer && _shouldFacePlayerOnDetection) {
        FacePlayer();
    }
    // Awareness refuses only the player's own attempts; a surprise from another source still works
    // on a character that has noticed the player.
    const bool refused = !_canBeSurprised || (!_canBeSurprisedAgain && _isSurprisedOnce) ||
                         (isByPlayer && _isAwareOfPlayer);
    if (refused) {
        _isAwareOfPlayer = true;
        if (_emoteAnimator) {
            _emoteAnimator->SetTrigger("Silent");
        }
        return false;
    }

    _state = EState::Surprised;
    // Blocks another surprise by the player after recovery until OnTriggerExit2D clears the flag.
    _isAwareOfPlayer = true;
    _surprisedRecoveryTime = engine::Time::Now() + _surprisedRecoveryDuration;
    if (_rigidbody2D) {
        // Move is not called by NPC::FixedUpdate during the startle, so the body would otherwise
        // keep its walking velocity.
        _rigidbody2D->SetVelocity({0.0f, 0.0f});
    }
    SetSpriteFloat(_spriteSpeed, 0.0f);
    SetSpriteBool(C::IS_SURPRISED, true);
    if (_emoteAnimator) {
        _emoteAnimator->SetTrigger("Surprised");
    }
    // The hook runs while _isSurprisedOnce still tells whether there was an earlier surprise, and
    // before the drop, so candies an override adds fall with the rest.
    OnSurprised();
    _isSurprisedOnce = true;
    DropCandies();
    return true;
}

void NPC::OnSurprised() {
    if (IsYousei(UniqueID)) {
        DataManager::AddArchievementProgress(ArchievementInfo::EID::Urameshiya, 1, false);
    }
}

void NPC::Move() {
    if (!_rigidbody2D) {
        return;
    }
    const engine::Vector2 velocity = _rigidbody2D->Velocity();
    const float vx = _speed * Sign(FaceDirection);
    // Only x is replaced, so falling or rising goes on; Stop clears both axes. At speed 5 facing
    // left, x becomes -5 and the animator gets 5.
    _rigidbody2D->SetVelocity({vx, velocity.y});
    if (_spriteRenderer) {
        _spriteRenderer->FlipX = FaceDirection == DirectionX::Right;
    }
    SetSpriteFloat(_spriteSpeed, std::fabs(vx));
}

void NPC::Stop() {
    if (_rigidbody2D) {
        _rigidbody2D->SetVelocity({0.0f, 0.0f});
    }
    SetSpriteFloat(_spriteSpeed, 0.0f);
}

void NPC::FacePlayer() {
    const PlayerController* player = FindPlayer();
    if (!player) {
        return;
    }
    const float dx = player->GetTransform().Position().x - GetTransform().Position().x;
    Face(dx < 0.0f ? DirectionX::Left : DirectionX::Right);
}

// Needs the character to face outward as well. At x 110.5 with a border of 110, one facing right
// is past it; once turned left it is not, so TurnAtBorder does not flip it back on the next step
// while it is still outside.
bool NPC::IsPastBorder() const {
    const float x = GetTransform().Position().x;
    return (FaceDirection == DirectionX::Left && x < -_destroyBorderX) ||
           (FaceDirection == DirectionX::Right && x > _destroyBorderX);
}

void NPC::TurnAtBorder() {
    if (!IsPastBorder()) {
        return;
    }
    FaceDirection = FaceDirection == DirectionX::Left ? DirectionX::Right : DirectionX::Left;
}

void NPC::CheckBorderDestroy() {
    // The second test keeps OnBorderDestroy from running again for an object already being
    // destroyed.
    if (!IsPastBorder() || GetGameObject().IsDestroying()) {
        return;
    }
    OnBorderDestroy();
    engine::Destroy(GetGameObject());
}

void NPC::DropCandies() {
    if (_candyCount <= 0) {
        return;
    }
    if (!DropCandiesAtOnce) {
        StartRoutine(E_DropCandies());
        return;
    }
    engine::GameObject* dropPoint = _candyDropPoint.Get();
    const engine::Vector3 position =
        dropPoint ? dropPoint->GetTransform().Position() : GetTransform().Position();
    for (int i = 0; i < _candyCount; ++i) {
        SpawnCandy(position, AT_ONCE_DROP_FORCE_Y_MAX);
    }
    // An override still reads the full CandyCount here, whereas in the spread drop it is already
    // cleared.
    OnDropCandy(_candyCount);
    _candyCount = 0;
}

engine::Routine NPC::E_DropCandies() {
    const int count = _candyCount;
    if (count <= 0) {
        co_return;
    }
    const float delay = SPREAD_DROP_SECONDS / static_cast<float>(count);
    // Cleared before the first toss, so a second drop begun meanwhile cannot toss the same
    // candies; those added meanwhile wait for the next drop.
    _candyCount = 0;
    for (int i = 0; i < count; ++i) {
        // The position is read for each candy, so a moving character leaves a trail.
        SpawnCandy(GetTransform().Position(), SPREAD_DROP_FORCE_Y_MAX);
        OnDropCandy(1);
        co_await engine::WaitForSeconds{delay};
    }
}

void NPC::SpawnCandy(engine::Vector3 position, float maxVerticalForce) {
    StageManager* stage = StageManager::Instance.Get();
    if (!stage) {
        return;
    }
    // With no template nothing is tossed, but the callers still count the candy as dropped.
    const engine::TemplateRef& candyTemplate = stage->GetRandomCandyTemplate();
    if (!candyTemplate) {
        return;
    }
    engine::GameObject& candy = TossCandy(
        candyTemplate, position,
        {{-DROP_FORCE_X, DROP_FORCE_X}, {DROP_FORCE_Y_MIN, maxVerticalForce}, DROP_TORQUE});
    engine::Destroy(candy, C::CANDY_LIFESPAN);
}

void NPC::AddCandy(int amount) {
    _candyCount += amount;
    OnAddCandy(amount);
}

PlayerController* NPC::FindPlayer() const {
    StageManager* stage = StageManager::Instance.Get();
    return stage ? stage->PlayerController.Get() : nullptr;
}

void NPC::SetSpriteFloat(std::string_view name, float value) {
    if (_spriteAnimator) {
        _spriteAnimator->SetFloat(name, value);
    }
}

void NPC::SetSpriteFloat(engine::AnimatorParameter& parameter, float value) {
    if (_spriteAnimator) {
        _spriteAnimator->SetFloat(parameter, value);
    }
}

void NPC::SetSpriteBool(std::string_view name, bool bValue) {
    if (_spriteAnimator) {
        _spriteAnimator->SetBool(name, bValue);
    }
}

} // namespace game
