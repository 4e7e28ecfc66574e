#include "engine/animation/AnimationClip.h"

namespace engine::animation {

void AnimationClip::Apply(float time, IAnimationTarget& target) const {
    for (const AnimationTrack& track : Tracks) {
        if (track.IsEmpty()) {
            continue;
        }
        switch (track.Target) {
        case AnimationTrack::Property::SpriteFrame:
            target.SetSpriteFrame(track.Path, track.SampleFrame(time));
            break;
        case AnimationTrack::Property::Active:
            target.SetActive(track.Path, track.SampleActive(time));
            break;
        default:
            target.SetFloat(track.Path, track.Target, track.SampleFloat(time));
            break;
        }
    }
}

} // namespace engine::animation
