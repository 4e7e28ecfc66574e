#pragma once
// The cannon merchant. He stands on the street beside his cannon; while the player is
// within reach and a character he hunts walks the street, a price bubble shows, and the
// player's interact action buys a shot: he takes the price in candies, turns his cannon
// toward the nearest hunted character and fires a second later. The ball removes the
// first hunted character it touches.

#include "game/npc/NPC.h"

#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class Brekko : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Update() override;
    void Face(DirectionX direction) override;

    // The player's interact action near the merchant: buys a shot when one is on offer
    // and the player can pay.
    void TryInteract();

    int Price() const { return _price; }
    const std::vector<NPC::EID>& TargetIDs() const { return _targetIDs; }

private:
    bool IsNear() const;
    bool IsTarget(const NPC& npc) const;
    NPC* NearestTarget() const;
    engine::Routine E_Attack(engine::Handle<NPC> targetNPC);
    void ShowPriceBubble(bool bShow);
    void Fire(float offset);

    float _interactDistance = 5.0f;
    int _price = 15;
    engine::Vector2 _cannonballVelocity{20.0f, 2.0f};
    float _cannonballLifespan = 10.0f;
    engine::Handle<engine::GameObject> _cannonTransform;
    std::vector<NPC::EID> _targetIDs;
    engine::Handle<engine::GameObject> _priceBubble;
    engine::Handle<engine::AudioSource> _buyAudio;
    engine::Handle<engine::AudioSource> _fireAudio;
};

} // namespace game
