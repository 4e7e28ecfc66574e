#pragma once
// The jumpy horn-blower: startled, it honks, and the honk startles everyone close to it
// on the street, other horn-blowers included, who honk in turn.

#include "game/npc/NPC.h"

namespace game {

class Pimbly : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void OnSurprised() override;

private:
    float _surpriseDistance = 5.0f;
};

} // namespace game
