#pragma once
// The gift candy: a candy that makes the player invincible for a while when picked
// up, drawn at its own depth and thrown with a given velocity.

#include "engine/math/Vector.h"
#include "game/candy/Candy.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class GlimsaCandy : public Candy {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    float InvincibleTime() const { return _invincibleTime; }
    void SetVelocity(engine::Vector2 velocity);

private:
    float _invincibleTime = 10.0f;
    float _posZ = 0.0f;
    engine::Handle<engine::Rigidbody2D> _rigidbody;
};

} // namespace game
