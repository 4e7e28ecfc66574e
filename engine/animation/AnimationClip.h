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
    void Apply(float time, IAnimationTarget& target) const { ApplyTo(time, target); }
    // Where `time` falls in a loop of `length` seconds: std::fmod(time, length), bit for bit.
    // Looping states ask every frame, so the usual case skips the library's general loop.
    static float WrapTime(float time, float length);
    // The same, given in `cycles` the whole loops an earlier call found (0 at first) and
    // keeping there the ones it finds: a frame's time is nearly always in the loop of the
    // frame before, and checking that count spares the division. Any count gives fmod's bits.
    static float WrapTime(float time, float length, double& cycles) {
        if (time >= length) {
            if (cycles > 0.0) {
                // A count from WrapCycles, so below 2^20 + 1: as there, time - cycles * length
                // is exact whenever it lands in [0, length) (and then the count is the right
                // one); when time is too far for that, so is the difference, rounded or not.
                const double rest =
                    static_cast<double>(time) - cycles * static_cast<double>(length);
                if (rest >= 0.0 && rest < static_cast<double>(length)) {
                    return static_cast<float>(rest);
                }
            }
        } else if (time >= 0.0f && length > 0.0f) {
            return time; // in the first loop
        }
        return WrapCycles(time, length, cycles);
    }

    // The same for a target of a known type, whose writes can then be called directly.
    template <typename Target>
    void ApplyTo(float time, Target& target) const {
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

private:
    // WrapTime's way for a time outside the first loop and not in the loop `cycles` names.
    static float WrapCycles(float time, float length, double& cycles);
};

} // namespace engine::animation
