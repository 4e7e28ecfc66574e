/*
 * Stands in for a real animation target by keeping the last value of each write in public maps and
 * counting the writes.
 */
#pragma once
// Records what an animator writes, keyed by "path:property", so tests can read the last value.

#include "engine/animation/IAnimationTarget.h"

#include <map>
#include <string>

namespace engine::animation::testing {

class FakeAnimationTarget : public IAnimationTarget {
public:
    void SetSpriteFrame(std::string_view path, std::string_view frameName) override {
        Frames[std::string(path)] = std::string(frameName);
        ++Writes;
    }
    void SetFloat(std::string_view path, AnimationTrack::Property property, float value) override {
        Floats[Key(path, property)] = value;
        ++Writes;
    }
    void SetActive(std::string_view path, bool bActive) override {
        Active[std::string(path)] = bActive;
        ++Writes;
    }

    static std::string Key(std::string_view path, AnimationTrack::Property property) {
        return std::string(path) + ":" + std::string(AnimationTrack::PropertyName(property));
    }
    // Returns -999 for a pair that was never written, so a missing write fails the comparison
    // instead of passing as 0.
    float FloatAt(std::string_view path, AnimationTrack::Property property) const {
        const auto it = Floats.find(Key(path, property));
        return it == Floats.end() ? -999.0f : it->second;
    }

    // Keyed by path alone, like Active; only Floats needs the property as well, since one path can
    // have several.
    std::map<std::string, std::string> Frames;
    std::map<std::string, float> Floats;
    std::map<std::string, bool> Active;
    // Also rises when a value is overwritten with the same one.
    int Writes = 0;
};

} // namespace engine::animation::testing
