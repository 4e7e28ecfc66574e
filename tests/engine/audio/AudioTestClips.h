#pragma once
// Clips whose every frame is recognisable, so a test can tell which frame it hears.

#include "engine/audio/AudioClip.h"

#include <memory>
#include <vector>

namespace audiotest {

// Frame i is left = (i + 1) / 1000, right = -(i + 1) / 1000.
inline float RampLeft(std::size_t frame) {
    return static_cast<float>(frame + 1) / 1000.0f;
}

inline std::shared_ptr<const engine::AudioClip> RampClip(std::size_t frames) {
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = RampLeft(i);
        samples[2 * i + 1] = -RampLeft(i);
    }
    return engine::AudioClip::FromStereo(std::move(samples), "ramp");
}

inline std::shared_ptr<const engine::AudioClip> ConstantClip(std::size_t frames, float value) {
    return engine::AudioClip::FromStereo(std::vector<float>(frames * 2, value), "constant");
}

} // namespace audiotest
