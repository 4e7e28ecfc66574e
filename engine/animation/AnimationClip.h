#pragma once
// A named set of tracks played together. Its length is given by its file, or else is the time
// of its last key; a clip with no keys lasts zero seconds.

#include "engine/animation/AnimationTrack.h"
#include "engine/animation/IAnimationTarget.h"

#include <string>
#include <vector>

namespace engine::animation {

class AnimationClip {
public:
    std::string Name;
    float Length = 0.0f;
    std::vector<AnimationTrack> Tracks;

    // Writes every track's value at `time` (seconds into the clip, already wrapped or clamped
    // by the caller) into the target.
    void Apply(float time, IAnimationTarget& target) const;
};

} // namespace engine::animation
