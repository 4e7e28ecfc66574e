#pragma once
// Candies leave characters, droppers and a hurt player the same way: a copy of a
// candy template, turned by a random angle, pushed by a random force and spun.

#include "engine/core/Fields.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace game {

struct CandyToss {
    engine::Vector2 ForceX; // lower and upper bound of the horizontal force
    engine::Vector2 ForceY; // lower and upper bound of the vertical force
    float Torque = 50.0f;   // the spin is drawn from [-Torque, Torque]
};

// Draws, in this order, the angle, then (after the copy exists) the horizontal force, the
// vertical force and the torque from the engine's generator; the push is a force over
// the next step, not an impulse.
engine::GameObject& TossCandy(const engine::TemplateRef& candyTemplate, engine::Vector3 position,
                              const CandyToss& toss);

} // namespace game
