// The player's actions (surprise, hide, interact) and the timed effects others put on it.

#include "game/player/PlayerController.h"

#include "game/candy/CandyToss.h"
#include "game/characters/Brekko.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/RadialProgress.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/SpeechBubble.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

#include <cmath>

namespace game {
namespace {
// A hurt player's candies fly farther than a startled character's.
constexpr float DROP_FORCE_X = 10.0f;
constexpr float DROP_FORCE_Y_MIN = 5.0f;
constexpr float DROP_FORCE_Y_MAX = 10.0f;
constexpr float DROP_TORQUE = 50.0f;
} // namespace

namespace {

constexpr float SURPRISE_DURATION = 1.0f;
constexpr const char* SURPRISE_SHOUT = "Trick AND Treat!!";
constexpr float HIDE_DEPTH_OFFSET = 0.01f;
// Seconds shared by all the candies of one loss, not the gap between two.
constexpr float CANDY_LOSS_SPREAD = 0.5f;
constexpr float DROPPED_CANDY_LIFETIME = 20.0f;

void PlaySound(Sound::ESound sound) {
    if (SoundManager::Instance) {
        SoundManager::Instance->PlaySound(sound, 1.0f);
    }
}

} // namespace

// Refused while a surprise or a hit is running. Leaving the tree comes first, as it makes the body
// dynamic again before Surprise() sets its velocity; it does nothing if the player is not hiding.
void PlayerController::TrySurprise() {
    if (IsSurprising || IsBeingDamaged) {
        return;
    }
    SetHideBehindTree(false, nullptr, true);
    Surprise();
}

// Tests the targets once, at the start; a character that comes near later in the pose is not
// affected. Update() clears IsSurprising once the end time has passed.
void PlayerController::Surprise() {
    IsSurprising = true;
    _surpriseEndTime = engine::Time::Now() + SURPRISE_DURATION;
    PlaySound(Sound::ESound::Surprise);
    SetSpriteAnimParam("IsSurprising", true);
    if (_speechBubble) {
        _speechBubble->SetText(SURPRISE_SHOUT, true);
    }
    if (_speechBubbleAnimator) {
        _speechBubbleAnimator->SetTrigger("Shout");
    }
    // FixedUpdate() calls Turn() instead of Move() during a surprise, so the stick sets no new
    // velocity after this stop.
    if (_rigidbody2D) {
        _rigidbody2D->SetVelocity({0.0f, 0.0f});
    }

    const float playerX = GetTransform().Position().x;
    const bool bFacingRight = IsFacingRight();
    // Surprised() may end a character's life or change the list through contacts, so
    // walk a copy.
    const std::vector<engine::Handle<NPC>> targets = TargetNPCs;
    for (const engine::Handle<NPC>& target : targets) {
        NPC* npc = target.Get();
        if (!npc) {
            continue;
        }
        const float npcX = npc->GetTransform().Position().x;
        const bool bInFront = bFacingRight ? npcX > playerX : npcX < playerX;
        // Only the horizontal distance counts, and the limit itself is outside. Facing right at x
        // = 2 with a distance of 10, a character at 11.5 is reached, but those at 12 and at 2 are
        // not.
        if (!bInFront || std::fabs(npcX - playerX) >= _surpriseDistance) {
            continue;
        }
        if (npc->Surprised(true) && StageManager::Instance) {
            StageManager::Instance->SurpriseCount += 1;
        }
    }
}

// The order decides what one key does: a hidden player always comes out first, and a tree wins
// over Brekko when both are near.
void PlayerController::TryInteract() {
    if (_isHiding) {
        SetHideBehindTree(false, nullptr, true);
    } else if (IsNearTree) {
        SetHideBehindTree(true, NearbyTree.Get(), true);
    } else if (IsNearBrekko && StageManager::Instance && StageManager::Instance->Brekko) {
        StageManager::Instance->Brekko->TryInteract();
    }
}

// Enters or leaves hiding. While hidden the body is static and the hitbox is off, and both are
// undone on leaving, so the two branches must stay in step. isIntentional only silences the entry;
// leaving plays its sound either way.
void PlayerController::SetHideBehindTree(bool bHide, engine::GameObject* tree, bool isIntentional) {
    engine::Transform& transform = GetTransform();
    if (bHide && NearbyTree) {
        // Callers pass the nearby tree; fall back to it if they pass none.
        engine::GameObject* hideAt = tree ? tree : NearbyTree.Get();
        _isHiding = true;
        if (isIntentional) {
            PlaySound(Sound::ESound::Hide);
        }
        SetSpriteAnimParam("IsHiding", true);
        if (_rigidbody2D) {
            _rigidbody2D->SetBodyType(engine::Rigidbody2D::BodyType::Static);
        }
        const engine::Vector3 treePosition = hideAt->GetTransform().Position();
        transform.SetPosition(
            {treePosition.x, transform.Position().y, treePosition.z + HIDE_DEPTH_OFFSET});
        if (_hitbox) {
            _hitbox->SetEnabled(false);
        }
    } else if (_isHiding) {
        _isHiding = false;
        PlaySound(Sound::ESound::Hide);
        SetSpriteAnimParam("IsHiding", false);
        if (_rigidbody2D) {
            _rigidbody2D->SetBodyType(engine::Rigidbody2D::BodyType::Dynamic);
        }
        const engine::Vector3 position = transform.Position();
        // Leaving sets the depth to 0 rather than to a remembered value.
        transform.SetPosition({position.x, position.y, 0.0f});
        if (_hitbox) {
            _hitbox->SetEnabled(true);
        }
    }
}

void PlayerController::SetInvincible(bool bInvincible) {
    _isInvincible = bInvincible;
    if (bInvincible) {
        if (_spriteRenderer) {
            _spriteRenderer->Color = INVINCIBLE_COLOR;
        }
        return;
    }
    // Only the switching off touches the bar; Update() shows it when the remaining time is short
    // enough.
    if (_spriteRenderer) {
        _spriteRenderer->Color = engine::Color::White();
    }
    if (_radialBar) {
        _radialBar->GetGameObject().SetActive(false);
    }
}

// The literal true selects the private bool overload, which sets the look; the end time set here
// is what Update() counts down to.
void PlayerController::SetInvincible(float duration) {
    SetInvincible(true);
    _invincibleEndTime = engine::Time::Now() + duration;
}

// A second call while the effect runs ends it at once instead of prolonging it.
void PlayerController::MakeDizzy(float duration) {
    if (_isReversedMoving) {
        _isReversedMoving = false;
        SetSpriteAnimParam(C::IS_DIZZY, false);
        return;
    }
    _isReversedMoving = true;
    SetSpriteAnimParam(C::IS_DIZZY, true);
    _reversedMoveEndTime = engine::Time::Now() + duration;
}

void PlayerController::SetCaughtByWeb(bool bWebbed) {
    _isCaughtByWeb = bWebbed;
    if (_webSpriteRenderer) {
        _webSpriteRenderer->Visible = bWebbed;
    }
    if (bWebbed) {
        SetSpriteAnimParam(C::IS_DIZZY, true);
        // Dizziness and the web share one animation flag, so it is cleared here only if the
        // dizziness has run out as well.
        PlaySound(Sound::ESound::HitWeb);
    } else if (_reversedMoveEndTime < engine::Time::Now()) {
        SetSpriteAnimParam(C::IS_DIZZY, false);
    }
}

void PlayerController::SetCaughtByWeb(float duration) {
    SetCaughtByWeb(true);
    _webEndTime = engine::Time::Now() + duration;
}

int PlayerController::GetCandyDropCount() const {
    if (!StageManager::Instance) {
        return 0;
    }
    // A quarter, rounded down: 11 candies give 2, and 3 give none. A negative count is treated as
    // 0.
    return std::max(StageManager::Instance->CollectedCandyCount, 0) / 4;
}

engine::Routine PlayerController::DropCandies() {
    const int count = GetCandyDropCount();
    if (count == 0) {
        co_return;
    }
    // The count is taken once, so the drops do not shorten the loop as they lower the stage's
    // total. With 20 candies, 5 fall 0.1 s apart; the check for 0 above also keeps this division
    // valid.
    const float delay = CANDY_LOSS_SPREAD / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        DropOneCandy();
        co_await engine::WaitForSeconds{delay};
    }
}

void PlayerController::DropOneCandy() {
    // Looked up for each candy, because the stage may go away while the routine waits between
    // drops.
    StageManager* stage = StageManager::Instance.Get();
    if (!stage) {
        return;
    }
    stage->AddCandyCount(-1, NPC::EID::None);
    engine::GameObject& candy = TossCandy(
        stage->GetRandomCandyTemplate(), GetTransform().Position(),
        {{-DROP_FORCE_X, DROP_FORCE_X}, {DROP_FORCE_Y_MIN, DROP_FORCE_Y_MAX}, DROP_TORQUE});
    engine::Destroy(candy, DROPPED_CANDY_LIFETIME);
}

} // namespace game
