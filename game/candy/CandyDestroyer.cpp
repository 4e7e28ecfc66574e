#include "game/candy/CandyDestroyer.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider2D.h"
#include "game/candy/Candy.h"
#include "game/candy/CandyMoverTally.h"
#include "game/data/DataManager.h"
#include "game/npc/NPC.h"
#include "game/round/C.h"

namespace game {

CandyDestroyer::CandyDestroyer() {
    HearStaysOnlyFrom(C::TAG_CANDY);
}

void CandyDestroyer::VisitFields(engine::FieldVisitor& v) {
    v.Field("_npcToStoreCandy", _npcToStoreCandy);
}

void CandyDestroyer::Awake() {
    _audioSource.Reset(GetComponent<engine::AudioSource>());
}

void CandyDestroyer::OnTriggerStay2D(engine::Collider2D& other) {
    Eat(other);
}

void CandyDestroyer::Eat(engine::Collider2D& other) {
    // Contacts still reach a switched-off component; a closed mouth eats nothing.
    if (!IsEnabled() || !other.CompareTag(C::TAG_CANDY)) {
        return;
    }
    NPC* store = _npcToStoreCandy.Get();
    if (store && store->State() == NPC::EState::Surprised) {
        return;
    }
    Candy* candy = other.GetGameObject().GetComponent<Candy>();
    const bool isThief = store && store->UniqueID == NPC::EID::Tizzard;
    if (isThief && (!candy || !candy->IsWithMouse)) {
        return; // a loose candy rolling through stays the player's to take
    }
    // Taken already in this step (by the player, a mouse or another mouth), or killed.
    if (!other.IsEnabled() || (candy && !candy->IsAlive())) {
        return;
    }

    other.SetEnabled(false);
    if (candy) {
        if (store && store->UniqueID == NPC::EID::Obsel) {
            DataManager::AddArchievementProgress(ArchievementInfo::EID::FullNanoka, 1);
        }
        candy->Destroy(EATEN_CANDY_REMOVAL, true);
    }
    if (engine::AudioSource* source = _audioSource.Get()) {
        source->PlayOneShot();
    }
    if (isThief) {
        CandyMoverTally::AddCandyStolen();
    } else {
        CandyMoverTally::AddCandyEaten();
    }
    if (store) {
        store->AddCandy(1);
    }
}

} // namespace game
