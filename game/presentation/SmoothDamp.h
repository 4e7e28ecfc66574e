#pragma once
// Critically damped smoothing of a point towards a goal, carrying a velocity from
// call to call: the camera's follow uses it to glide after the player without
// overshooting.

#include "engine/math/Vector.h"

namespace game {

struct SmoothDampResult {
    engine::Vector3 Position;
    engine::Vector3 Velocity;
};

// smoothTime is how long the glide takes to close most of the gap; it is raised to
// at least 0.0001 s. Overshooting the goal lands on it exactly with zero velocity.
SmoothDampResult SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                            engine::Vector3 velocity, float smoothTime, float deltaTime);

} // namespace game
