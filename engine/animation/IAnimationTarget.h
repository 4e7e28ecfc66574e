#pragma once
// What an animator writes into: the animated object and its children, addressed by child path
// ("" = the object itself, "Sprite", "Body/Arm"). The scene side implements this over its
// objects; the animation room never sees them. A path that names no child is the
// implementation's to ignore (and to report, if it wants to).

#include "engine/animation/AnimationTrack.h"

#include <string_view>

namespace engine::animation {

class AnimationClip;

class IAnimationTarget {
public:
    virtual ~IAnimationTarget() = default;

    virtual void SetSpriteFrame(std::string_view path, std::string_view frameName) = 0;
    // Position, rotation (degrees), scale and colour channels; never SpriteFrame or Active.
    virtual void SetFloat(std::string_view path, AnimationTrack::Property property,
                          float value) = 0;
    virtual void SetActive(std::string_view path, bool bActive) = 0;

    // Writes every track of the clip at `time`, through the three calls above in track order.
    // A target that knows its own type may do the same without going through this interface
    // for every track (AnimationClip::ApplyTo).
    virtual void ApplyClip(const AnimationClip& clip, float time);
};

} // namespace engine::animation
