#pragma once
// A character that flees from the player when surprised and keeps its higher speed
// for the rest of its life; it also keeps moving while startled.

#include "game/npc/NPC.h"

namespace game {

class PlayerController;

class NPCRunner : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    void OnSurprised() override;

protected:
    float _runSpeed = 15.0f;
    engine::Handle<PlayerController> _playerController;
};

} // namespace game
