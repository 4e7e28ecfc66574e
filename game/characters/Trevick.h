#pragma once
// The pumpkin stack: it can be startled three times. Each fright knocks a set number of
// candies out of it and makes it quicker; after the third it is wary for good.

#include "game/npc/NPC.h"

#include <vector>

namespace game {

class Trevick : public NPC {
public:
    static constexpr int PHASE_COUNT = 3;

    void VisitFields(engine::FieldVisitor& v) override;
    std::string CheckSettings() const override;
    void OnSurprised() override;
    void OnSurpriseRecovery() override;

    int Phase() const { return _phase; }

private:
    std::vector<int> _candyCounts;
    std::vector<float> _speedIncreasements;
    int _phase = 0;
};

} // namespace game
