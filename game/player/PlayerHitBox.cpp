// The player's hit box: picks up candies, notices trees, and takes hits.

#include "game/player/PlayerController.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/candy/Candy.h"
#include "game/candy/GlimsaCandy.h"
#include "game/data/DataManager.h"
#include "game/presentation/SoundManager.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

#include <algorithm>

namespace game {

namespace {

// The push grows with the attack's speed but has a floor: speed 4 gives 200, raised to 300, while
// speed 10 gives 500. The floor applies below speed 6.
constexpr float KNOCK_BACK_PER_SPEED = 50.0f;
constexpr float MIN_KNOCK_BACK = 300.0f;
constexpr float CANDY_KILL_DELAY = 0.1f;
// A hit that would cost this many candies (160 held) clears the Torvane achievement.
constexpr int DESTRUCTION_DROP_COUNT = 40;

void PlaySound(Sound::ESound sound) {
    if (SoundManager::Instance) {
        SoundManager::Instance->PlaySound(sound, 1.0f);
    }
}

} // namespace

void PlayerHitBox::VisitFields(engine::FieldVisitor& v) {
    v.Field("_hitInvincibleDuration", _hitInvincibleDuration);
    v.Field("_verticalForceMultiplier", _verticalForceMultiplier);
}

void PlayerHitBox::Awake() {
    _playerController = GetGameObject().GetComponentInParent<PlayerController>();
    // Without a controller the trigger handlers do nothing, but candies met as solid collisions
    // are still picked up, since PickUpCandy checks the controller itself.
    if (!_playerController) {
        engine::Log::Error("PlayerHitBox: no PlayerController on the hit box or above it");
    }
}

void PlayerHitBox::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.Collider && collision.Collider->CompareTag(C::TAG_CANDY)) {
        PickUpCandy(*collision.Collider);
    }
}

void PlayerHitBox::OnTriggerEnter2D(engine::Collider2D& other) {
    PlayerController* player = _playerController.Get();
    if (!player) {
        return;
    }
    // Candies come before the hiding and invincibility checks, so a hidden or invincible player
    // still collects them.
    if (other.CompareTag(C::TAG_CANDY)) {
        PickUpCandy(other);
    } else if (other.CompareTag(C::TAG_TREE)) {
        // While the player hides, touching a further tree must not replace the tree already noted
        // in NearbyTree.
        if (!player->IsHiding()) {
            player->IsNearTree = true;
            player->NearbyTree = &other.GetGameObject();
        }
    } else if (other.CompareTag(C::TAG_DAMAGE) && player->IsHiding()) {
        // A plain attack misses a hidden player.
    } else if (other.CompareTag(C::TAG_DAMAGE) || other.CompareTag(C::TAG_DAMAGE_EVEN_HIDE)) {
        if (!player->IsInvincible() && player->CanBeControlled()) {
            TakeDamage(other);
        }
    }
}

void PlayerHitBox::OnTriggerExit2D(engine::Collider2D& other) {
    PlayerController* player = _playerController.Get();
    if (player && other.CompareTag(C::TAG_TREE)) {
        player->NearbyTree.Reset();
        player->IsNearTree = false;
    }
}

void PlayerHitBox::PickUpCandy(engine::Collider2D& candyCollider) {
    // Contacts of one step are all delivered, even after the first switched the candy's
    // collider off; an already taken candy must not count again.
    if (!candyCollider.IsEnabled()) {
        return;
    }
    // Switched off before anything is counted, so a second contact in the same step stops at the
    // check above.
    candyCollider.SetEnabled(false);
    Candy* candy = candyCollider.GetGameObject().GetComponent<Candy>();
    if (!candy || !candy->IsAlive()) {
        return;
    }
    // The candy is still read below (IsWithMouse, Creator, the cast), so this call must not free
    // it at once; it is given a delay instead.
    candy->Destroy(CANDY_KILL_DELAY, true);
    if (StageManager::Instance) {
        StageManager::Instance->AddCandyCount(1, NPC::EID::None);
    }
    PlaySound(Sound::ESound::Candy);
    if (candy->IsWithMouse) {
        DataManager::AddArchievementProgress(ArchievementInfo::EID::TinyLittleWorkers, 1);
    }
    if (candy->Creator == NPC::EID::Tubrik) {
        DataManager::AddArchievementProgress(ArchievementInfo::EID::BorrowedCandies, 1);
    }
    // The cast gives null for any other kind of candy, so only a GlimsaCandy grants invincibility,
    // for the time it carries itself.
    if (const auto* gift = dynamic_cast<const GlimsaCandy*>(candy); gift && _playerController) {
        _playerController->SetInvincible(gift->InvincibleTime());
    }
}

// Needs a valid _playerController, which OnTriggerEnter2D has checked before calling. Hiding and
// surprising are ended first, then the player is marked as hit and made invincible, which that
// handler tests before it lets a further hit through.
void PlayerHitBox::TakeDamage(engine::Collider2D& damageCollider) {
    PlayerController& player = *_playerController;
    player.SetHideBehindTree(false, nullptr, false);
    player.IsBeingDamaged = true;
    player.SetInvincible(_hitInvincibleDuration);
    player.IsSurprising = false;
    player.SetSpriteAnimParam("IsSurprising", false);
    PlaySound(Sound::ESound::Damage);
    player.SetSpriteAnimParam("IsBeingDamaged", true);
    KnockBack(damageCollider);

    NPC* attacker = damageCollider.GetGameObject().GetComponentInParent<NPC>();
    // The drop count is asked for before DropCandies starts below, so it is judged on the candies
    // held at the moment of the hit. A count of 40 is enough, 39 is not.
    if (attacker && attacker->UniqueID == NPC::EID::Torvane &&
        player.GetCandyDropCount() >= DESTRUCTION_DROP_COUNT) {
        DataManager::ClearArchievement(ArchievementInfo::EID::ImYourDestruction);
    }
    if (StageManager::Instance) {
        StageManager::Instance->HitCount += 1;
    }
    // A hit during an earlier drop ends that routine first, so this hit box never has two drops
    // running together.
    StopRoutine(_dropRoutine);
    _dropRoutine = StartRoutine(player.DropCandies());
}

// Pushes the player away from the attack along x, with a y part scaled from the same strength.
void PlayerHitBox::KnockBack(const engine::Collider2D& damageCollider) {
    engine::Rigidbody2D* body = _playerController->Rigidbody();
    if (!body) {
        return;
    }
    const float ownX = GetTransform().Position().x;
    const float attackX = damageCollider.GetGameObject().GetTransform().Position().x;
    // A player at x 2 hit from x 5 is pushed towards negative x. When both share the same x, the
    // push goes towards positive x.
    const float direction = ownX < attackX ? -1.0f : 1.0f;
    const engine::Rigidbody2D* attackBody = damageCollider.GetAttachedRigidbody();
    // An attack without a body counts as speed 0, so it is logged below but still pushes with the
    // minimum strength.
    const float attackSpeed = attackBody ? attackBody->Velocity().Magnitude() : 0.0f;
    if (!attackBody) {
        engine::Log::Error("PlayerHitBox: attack collider '" + damageCollider.GetGameObject().Name +
                           "' has no rigid body");
    }
    const float strength = std::max(KNOCK_BACK_PER_SPEED * attackSpeed, MIN_KNOCK_BACK);
    // With strength 500 and a vertical multiplier of 0.5, for example, the force is 500 along x
    // and 250 along y.
    body->AddForce({direction * strength, strength * _verticalForceMultiplier});
}

} // namespace game
