/*
 * Makes a surprised character flee instead of standing still. OnSurprised turns it away from the
 * player and puts _runSpeed into _speed, and FixedUpdate keeps it moving through the startle.
 * Nothing here restores the old speed, so it goes on running after recovery.
 */
#include "game/npc/NPCRunner.h"

#include "engine/render/ParticleSystem.h"
#include "game/data/DataManager.h"
#include "game/player/PlayerController.h"
#include "game/round/StageManager.h"

namespace game {

void NPCRunner::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_runSpeed", _runSpeed);
}

void NPCRunner::Start() {
    if (StageManager* stage = StageManager::Instance.Get()) {
        _playerController = stage->PlayerController;
    }
}

void NPCRunner::FixedUpdate() {
    NPC::FixedUpdate();
    // NPC::FixedUpdate returns before moving a Surprised character, so this does not move it twice
    // in a step.
    if (State() == EState::Surprised && _shouldMove && FaceDirection != DirectionX::None) {
        Move();
    }
}

void NPCRunner::OnSurprised() {
    NPC::OnSurprised();
    if (auto* particles = GetComponent<engine::ParticleSystem>()) {
        particles->Play();
    }
    // The stage may have been given its player after this runner started.
    const PlayerController* player = _playerController ? _playerController.Get() : FindPlayer();
    if (player) {
        const bool isPlayerAhead =
            GetTransform().Position().x <= player->GetTransform().Position().x;
        // Faces away: a runner at x 2 with the player at 5 goes left, as it does when both share
        // the same x.
        Face(isPlayerAhead ? DirectionX::Left : DirectionX::Right);
    }
    _speed = _runSpeed;
    if (UniqueID == EID::Pellicor) {
        DataManager::AddArchievementProgress(ArchievementInfo::EID::EternallyCastrelNosferatu, 1,
                                             false);
    }
}

} // namespace game
