/*
 * Counts frights in _phase and uses the count to pick the candies and the speed gain for each one.
 * OnSurprised does the picking and counting; OnSurpriseRecovery turns the character away from the
 * player and gives the animator the new count.
 */
#include "game/characters/Trevick.h"

#include "engine/animation/Animator.h"
#include "game/player/PlayerController.h"

namespace game {

void Trevick::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_candyCounts", _candyCounts);
    v.Field("_speedIncreasements", _speedIncreasements);
}

std::string Trevick::CheckSettings() const {
    if (_candyCounts.size() >= PHASE_COUNT && _speedIncreasements.size() >= PHASE_COUNT) {
        return {};
    }
    return "_candyCounts and _speedIncreasements need " + std::to_string(PHASE_COUNT) +
           " entries each, one per fright (they have " + std::to_string(_candyCounts.size()) +
           " and " + std::to_string(_speedIncreasements.size()) + ")";
}

void Trevick::OnSurprised() {
    NPC::OnSurprised();
    const auto phase = static_cast<size_t>(_phase);
    // A short list (refused when a scene loads) still never reads past its end.
    if (phase < _candyCounts.size()) {
        _candyCount = _candyCounts[phase];
    }
    if (phase < _speedIncreasements.size()) {
        // Gains add up: entries of 1, 2 and 3 leave it 6 faster after the third fright.
        _speed += _speedIncreasements[phase];
    }
    // Counted after the lookups, so the frights read entries 0, 1 and 2; the third makes the count
    // 3 and shuts off further ones.
    _phase += 1;
    if (_phase >= PHASE_COUNT) {
        _canBeSurprised = false;
    }
}

void Trevick::OnSurpriseRecovery() {
    if (const PlayerController* player = FindPlayer()) {
        // A player at exactly the same x counts as left, so it turns right.
        const bool bPlayerLeft = player->GetTransform().Position().x <= GetTransform().Position().x;
        Face(bPlayerLeft ? DirectionX::Right : DirectionX::Left);
    }
    if (_spriteAnimator) {
        _spriteAnimator->SetInt("Phase", _phase);
    }
}

} // namespace game
