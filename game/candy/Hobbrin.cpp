/*
 * Keeps one scale value, _currentScale, and derives from it both the drawn size and the two
 * centimetre figures. OnAddCandy and OnDropCandy change the scale and push it to the sizer through
 * ApplyScale; a growth is then also reported to the tally and the stage. A surprise switches the
 * mouth off, and the recovery switches it on again.
 */
#include "game/candy/Hobbrin.h"

#include "engine/animation/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/candy/CandyDestroyer.h"
#include "game/candy/CandyMoverTally.h"
#include "game/data/DataManager.h"
#include "game/round/StageManager.h"

#include <cmath>

namespace game {

void Hobbrin::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_growthPerCandy", _growthPerCandy);
    v.Field("_spriteSizer", _spriteSizer);
    v.Field("_candyDestroyer", _candyDestroyer);
}

void Hobbrin::Awake() {
    NPC::Awake();
    // The body and its icon sit under the sizer, so they grow together.
    engine::GameObject* sizer = _spriteSizer.Get();
    if (!sizer) {
        return;
    }
    if (engine::GameObject* sprite = sizer->FindChild("Sprite")) {
        _spriteRenderer = sprite->GetComponent<engine::SpriteRenderer>();
        _spriteAnimator = sprite->GetComponent<engine::Animator>();
    }
    if (engine::GameObject* emote = sizer->FindChild("Emote")) {
        _emoteAnimator = emote->GetComponent<engine::Animator>();
    }
}

// Truncates, so the 142.99998 cm reached after two candies is told as 142, while
// SizeForAchievement makes 143 of the same value.
int Hobbrin::SizeForStage() const {
    const float centimetres = _currentScale * SCALE_TO_CM;
    return static_cast<int>(centimetres);
}

int Hobbrin::SizeForAchievement() const {
    const float centimetres = _currentScale * SCALE_TO_CM;
    return static_cast<int>(std::nearbyint(centimetres)); // the default mode: halves to even
}

// Without a sizer nothing is redrawn, but _currentScale goes on counting and the reported sizes
// still follow it.
void Hobbrin::ApplyScale() {
    if (engine::GameObject* sizer = _spriteSizer.Get()) {
        sizer->GetTransform().SetLocalScale({_currentScale, _currentScale, _currentScale});
    }
}

void Hobbrin::OnAddCandy(int amount) {
    NPC::OnAddCandy(amount);
    _currentScale += _growthPerCandy * static_cast<float>(amount);
    ApplyScale();
    const int size = SizeForStage();
    CandyMoverTally::RecordHobbrinSize(size);
    if (StageManager* stage = StageManager::Instance.Get()) {
        stage->UpdateHobbrinSize(size);
    }
}

// Neither the stage nor the tally hears of a shrink here; the next growth reports from the smaller
// scale.
void Hobbrin::OnDropCandy(int amount) {
    NPC::OnDropCandy(amount);
    _currentScale -= _growthPerCandy * static_cast<float>(amount);
    ApplyScale();
}

void Hobbrin::OnSurprised() {
    NPC::OnSurprised();
    if (CandyDestroyer* mouth = _candyDestroyer.Get()) {
        mouth->SetEnabled(false);
    }
}

void Hobbrin::OnSurpriseRecovery() {
    NPC::OnSurpriseRecovery();
    if (CandyDestroyer* mouth = _candyDestroyer.Get()) {
        mouth->SetEnabled(true);
    }
}

void Hobbrin::OnBorderDestroy() {
    // The size sent is the one held at leaving, after drops, not the largest reached.
    DataManager::TryUpdateArchievementProgress(ArchievementInfo::EID::VictoryOfTheHargrimAlliance,
                                               SizeForAchievement());
    NPC::OnBorderDestroy();
}

} // namespace game
