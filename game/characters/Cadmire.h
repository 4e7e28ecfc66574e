#pragma once
// The riser: it comes up out of an opening in the ground a little way from the player,
// lies there a moment, wakes, and hops off toward the side where the player was. The
// opening stays where it was dug until it closes.

#include "game/npc/NPC.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class Cadmire : public NPC {
public:
    static constexpr const char* GROUND_CHILD = "Ground";
    static constexpr float RISE_SECONDS = 1.0f;

    void VisitFields(engine::FieldVisitor& v) override;
    std::string CheckSettings() const override;
    void Awake() override;
    void Start() override;
    void Update() override;

    DirectionX SpawnDirectionX() const { return _spawnDirectionX; }
    engine::Vector3 SpawnGroundPosition() const { return _spawnGroundPosition; }
    bool IsAwake() const { return _shouldMove; }

private:
    void UniqueSpawn();
    engine::Routine E_WakeUp();

    engine::Vector2 _spawnDistanceRange{6.0f, 10.0f};
    float _wakeUpDelay = 2.0f;
    engine::GameObject* _ground = nullptr;
    engine::Animator* _groundAnimator = nullptr;
    engine::ParticleSystem* _groundParticleSystem = nullptr;
    engine::Vector3 _spawnGroundPosition;
    DirectionX _spawnDirectionX = DirectionX::Right;
};

} // namespace game
