/*
 * Moves a point towards a goal like a critically damped spring, one step per call. The caller
 * keeps the returned velocity and passes it in again next time; starting from zero each call would
 * lose the glide.
 */
#include "game/presentation/SmoothDamp.h"

#include <algorithm>

namespace game {

namespace {
constexpr float MIN_SMOOTH_TIME = 0.0001f;

float Dot(engine::Vector3 a, engine::Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

SmoothDampResult SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                            engine::Vector3 velocity, float smoothTime, float deltaTime) {
    // The lower bound keeps the division for omega finite when smoothTime is zero or negative.
    const float time = std::max(MIN_SMOOTH_TIME, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const engine::Vector3 change = current - target;
    const engine::Vector3 temp = (velocity + change * omega) * deltaTime;
    SmoothDampResult result;
    result.Velocity = (velocity - temp * omega) * k;
    result.Position = target + (change + temp) * k;
    // A positive product means the new position lies beyond the goal as seen from the start.
    if (Dot(target - current, result.Position - target) > 0.0f) {
        result.Position = target;
        result.Velocity = {};
    }
    return result;
}

} // namespace game
