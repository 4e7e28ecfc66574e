#include "engine/animation/AnimationClip.h"

#include <cmath>

namespace engine::animation {
namespace {

// Below this many cycles the cycle count from a float division is at most one off, and the
// count times the length is exact in a double.
constexpr float MAX_FAST_CYCLES = 1048576.0f; // 2^20

} // namespace

float AnimationClip::WrapTime(float time, float length) {
    double cycles = 0.0;
    return WrapTime(time, length, cycles);
}

float AnimationClip::WrapCycles(float time, float length, double& cycles) {
    if (!(time >= 0.0f) || !(length > 0.0f)) {
        return std::fmod(time, length); // negative, NaN or no length: the library's rules
    }
    if (time < length) {
        return time;
    }
    const float quotient = time / length;
    if (!(quotient < MAX_FAST_CYCLES)) {
        cycles = 0.0;
        return std::fmod(time, length);
    }
    // time >= length, so both are whole multiples of the lowest bit of length: so is
    // time - n * length, which a double holds exactly. With n right it lies in [0, length) and
    // so is a float as well; the division can make n one too many or too few.
    double n = std::trunc(static_cast<double>(quotient));
    double rest = static_cast<double>(time) - n * static_cast<double>(length);
    if (rest < 0.0) {
        rest += static_cast<double>(length);
        n -= 1.0;
    } else if (rest >= static_cast<double>(length)) {
        rest -= static_cast<double>(length);
        n += 1.0;
    }
    cycles = n;
    return static_cast<float>(rest);
}

void IAnimationTarget::ApplyClip(const AnimationClip& clip, float time) {
    clip.Apply(time, *this);
}

} // namespace engine::animation
