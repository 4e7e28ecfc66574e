#include "game/candy/Mossket.h"

#include "engine/core/Time.h"
#include "game/candy/CandyDropper.h"
#include "game/data/DataManager.h"

namespace game {

void Mossket::VisitFields(engine::FieldVisitor& v) {
    NPCRunner::VisitFields(v);
    v.Field("_candyDropper", _candyDropper);
    v.Field("_surpriseDuration", _surpriseDuration);
}

void Mossket::Update() {
    if (_shouldMove || engine::Time::Now() < _surpriseEndTime) {
        return;
    }
    _shouldMove = true;
    // A fright that ended while it stood still left it idle, and an idle character never
    // walks again: it goes on as the runner it now is.
    if (State() == EState::Idle) {
        SetState(EState::Walking);
    }
}

void Mossket::OnSurprised() {
    NPCRunner::OnSurprised();
    if (CandyDropper* dropper = _candyDropper.Get()) {
        dropper->SetEnabled(true);
    }
    _shouldMove = false;
    _surpriseEndTime = engine::Time::Now() + _surpriseDuration;
}

void Mossket::OnBorderDestroy() {
    DataManager::ClearArchievement(ArchievementInfo::EID::DeliveryComplete);
    NPCRunner::OnBorderDestroy();
}

} // namespace game
