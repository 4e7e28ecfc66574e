#include "game/candy/CandyToss.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

engine::GameObject& TossCandy(const engine::TemplateRef& candyTemplate, engine::Vector3 position,
                              const CandyToss& toss) {
    constexpr float FULL_TURN = 360.0f;
    float rotation = engine::Random::Range(0.0f, FULL_TURN);
    if (rotation >= FULL_TURN) {
        rotation = 0.0f; // the range's upper end is the same turn as 0
    }
    engine::GameObject& candy = engine::Instantiate(candyTemplate, position, rotation);
    // Drawn whether or not the candy has a body, so the generator's sequence does not
    // depend on the template.
    const float forceX = engine::Random::Range(toss.ForceX.x, toss.ForceX.y);
    const float forceY = engine::Random::Range(toss.ForceY.x, toss.ForceY.y);
    const float torque = engine::Random::Range(-toss.Torque, toss.Torque);
    if (auto* body = candy.GetComponent<engine::Rigidbody2D>()) {
        body->AddForce({forceX, forceY}, engine::Rigidbody2D::ForceMode::Force);
        body->AddTorque(torque, engine::Rigidbody2D::ForceMode::Force);
    }
    return candy;
}

} // namespace game
