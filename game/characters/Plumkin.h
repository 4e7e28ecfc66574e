#pragma once
// The plush doll: it sits on the sidewalk in one of several looks, and once startled it
// is gone a little while later.

#include "engine/render/Sprite.h"
#include "game/npc/NPC.h"

#include <vector>

namespace game {

class Plumkin : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    std::string CheckSettings() const override;
    void Awake() override;
    void OnSurprised() override;

private:
    float _destroyDelay = 10.0f;
    std::vector<engine::AssetRef<engine::Sprite>> _availableSprites;
};

} // namespace game
