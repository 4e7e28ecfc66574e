#pragma once
// Drops a burst of candies at a fixed interval while it is switched on; each candy
// names its creator and gets a timed end with a shrink.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/npc/NPC.h"

namespace game {

class CandyDropper : public engine::Component {
public:
    // A burst spreads its candies over this many seconds.
    static constexpr float BURST_SECONDS = 0.5f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // A running burst reads the count before each candy, so a change reaches it too.
    int CandyDropCount() const { return _candyDropCount; }
    void SetCandyDropCount(int count) { _candyDropCount = count; }

private:
    engine::Routine E_DropBurst();
    void DropOne();

    NPC::EID _creator = NPC::EID::None;
    float _candyDropInterval = 2.0f;
    int _candyDropCount = 3;
    float _candyLifespan = 5.0f;
    // Lower (x) and upper (y) bound of the vertical force on each candy.
    engine::Vector2 _dropForceHorizontal{-1.0f, 3.0f};
    float _nextDropTime = -1.0f;
};

} // namespace game
