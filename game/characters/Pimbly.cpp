/*
 * Passes a fright on: once startled, it plays its sound and calls Surprised on the characters
 * within _surpriseDistance along x, which can start the same chain in them.
 */
#include "game/characters/Pimbly.h"

#include "engine/audio/AudioSource.h"
#include "game/round/StageManager.h"

#include <cmath>
#include <vector>

namespace game {

void Pimbly::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_surpriseDistance", _surpriseDistance);
}

void Pimbly::OnSurprised() {
    NPC::OnSurprised();
    if (auto* honk = GetComponent<engine::AudioSource>()) {
        honk->Play();
    }
    StageManager* stage = StageManager::Instance.Get();
    if (!stage) {
        return;
    }
    const float ownX = GetTransform().Position().x;
    // A neighbour's fright can reach other horn-blowers and their neighbours: walk a copy.
    const std::vector<engine::Handle<NPC>> neighbours = stage->NPCInstances;
    for (const engine::Handle<NPC>& handle : neighbours) {
        NPC* npc = handle.Get();
        // Entries whose handle gives null are skipped. Height plays no part, and the limit is
        // exclusive: with 5, one 4.9 away is startled and one 5 away is not.
        if (npc && std::fabs(npc->GetTransform().Position().x - ownX) < _surpriseDistance) {
            npc->Surprised(false);
        }
    }
}

} // namespace game
