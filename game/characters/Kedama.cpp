#include "game/characters/Kedama.h"

#include "game/data/DataManager.h"
#include "game/player/PlayerController.h"
#include "game/round/StageManager.h"

#include <cmath>

namespace game {
namespace {
constexpr const char* IS_BLIND = "IsBlind";
} // namespace

void Kedama::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_runSpeed", _runSpeed);
}

void Kedama::Start() {
    if (StageManager* stage = StageManager::Instance.Get()) {
        _playerController = stage->PlayerController;
    }
    _originalSpeed = _speed;
}

const PlayerController* Kedama::Player() const {
    return _playerController ? _playerController.Get() : FindPlayer();
}

void Kedama::OnSurprised() {
    NPC::OnSurprised();
    DataManager::AddArchievementProgress(ArchievementInfo::EID::ShyKedama, 1, false);
    _speed = _runSpeed;
    // Startled while hiding its eyes, it looks up to run; the run speed is its speed now.
    SetSpriteBool(IS_BLIND, false);
}

// The two face each other: it faces left with the player on its left looking right, or
// the other way round (also at exactly the same x).
bool Kedama::LooksAtPlayer(const PlayerController& player, float k, float p) const {
    const bool bPlayerFacesRight = player.IsFacingRight();
    return (FaceDirection == DirectionX::Left && bPlayerFacesRight && k >= p) ||
           (FaceDirection == DirectionX::Right && !bPlayerFacesRight && k <= p);
}

void Kedama::Update() {
    const PlayerController* player = Player();
    if (!player) {
        return;
    }
    const float k = GetTransform().Position().x;
    const float p = player->GetTransform().Position().x;
    const bool bSurprised = State() == EState::Surprised;
    if (bSurprised) {
        Face(k < p ? DirectionX::Left : DirectionX::Right);
    }

    const bool bShy = !bSurprised && player->CanBeControlled() && std::fabs(k - p) < SHY_DISTANCE &&
                      !player->IsHiding() && LooksAtPlayer(*player, k, p);
    if (bShy) {
        if (_speed != 0.0f) {
            _originalSpeed = _speed;
            _speed = 0.0f;
            SetSpriteBool(IS_BLIND, true);
        }
    } else if (_speed == 0.0f) {
        _speed = _originalSpeed;
        SetSpriteBool(IS_BLIND, false);
    }

    if (bSurprised && _shouldMove && FaceDirection != DirectionX::None) {
        Face(k > p ? DirectionX::Right : DirectionX::Left);
        Move();
    }
}

} // namespace game
