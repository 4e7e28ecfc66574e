#pragma once
// The candy courier: a runner that, when surprised, stands still for a moment and then
// flees while its sack scatters bursts of candies behind it until it leaves the street.

#include "game/npc/NPCRunner.h"

namespace game {

class CandyDropper;

class Mossket : public NPCRunner {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Update() override;
    void OnSurprised() override;
    void OnBorderDestroy() override;

private:
    engine::Handle<CandyDropper> _candyDropper;
    float _surpriseDuration = 1.0f;
    float _surpriseEndTime = -1.0f;
};

} // namespace game
