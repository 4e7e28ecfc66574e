#pragma once
// The shy fluff ball: while it and the player look at each other it stands still with
// its eyes hidden; once startled it runs from the player, fast, for the rest of its walk.

#include "game/npc/NPC.h"

namespace game {

class Kedama : public NPC {
public:
    static constexpr float SHY_DISTANCE = 30.0f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnSurprised() override;

    bool IsBlind() const { return _speed == 0.0f; }
    float Speed() const { return _speed; }

private:
    const PlayerController* Player() const;
    bool LooksAtPlayer(const PlayerController& player, float k, float p) const;

    float _runSpeed = 20.0f;
    engine::Handle<PlayerController> _playerController;
};

} // namespace game
