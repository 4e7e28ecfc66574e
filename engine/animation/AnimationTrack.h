#pragma once
// One animated value of one object: a sorted list of keys over time, read back at any time.
// The object is named by a child path relative to the animated object ("" is the object itself,
// "Sprite" a child, "Body/Arm" a grandchild) so one clip can move a whole small hierarchy.

#include "engine/math/Mathf.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::animation {

class AnimationTrack {
public:
    enum class Property {
        SpriteFrame,
        PositionX,
        PositionY,
        PositionZ,
        Rotation, // degrees
        ScaleX,
        ScaleY,
        ColorR,
        ColorG,
        ColorB,
        ColorA,
        Active,
    };

    enum class Interpolation { Step, Linear };

    // The name a property has in controller files ("position.x", "sprite", ...).
    static std::string_view PropertyName(Property property);
    // Empty when the name is not a property.
    static std::optional<Property> ParseProperty(std::string_view name);
    // Sprite frames and the active flag cannot be blended: they always step.
    static bool IsDiscrete(Property property);

    std::string Path;
    Property Target = Property::PositionX;
    Interpolation Mode = Interpolation::Linear;

    // Strictly increasing times; Values holds numbers (active: 0 or 1), Frames holds the sprite
    // frame names of a SpriteFrame track. Both run parallel to Times.
    std::vector<float> Times;
    std::vector<float> Values;
    std::vector<std::string> Frames;

    float LastKeyTime() const { return Times.empty() ? 0.0f : Times.back(); }
    bool IsEmpty() const { return Times.empty(); }

    // Before the first key the first value holds, after the last key the last one does.
    // Animators sample every track every frame, so these stay where callers can inline them.
    float SampleFloat(float time) const { return SampleFloatAt(time, KeyAtOrBefore(time)); }
    bool SampleActive(float time) const {
        return Values.empty() ? true : Values[KeyAtOrBefore(time)] >= 0.5f;
    }
    std::string_view SampleFrame(float time) const { return FrameAt(KeyAtOrBefore(time)); }

    // The same samples from the key time falls on, as KeyNear finds it.
    float SampleFloatAt(float time, std::size_t key) const {
        if (Values.empty()) {
            return 0.0f;
        }
        const std::size_t i = key;
        const bool bHasNext = i + 1 < Values.size() && time > Times[i];
        if (Mode == Interpolation::Step || !bHasNext) {
            return Values[i];
        }
        const float t = (time - Times[i]) / (Times[i + 1] - Times[i]);
        return Mathf::Lerp(Values[i], Values[i + 1], t);
    }
    std::string_view FrameAt(std::size_t key) const {
        return Frames.empty() ? std::string_view{} : std::string_view{Frames[key]};
    }
    // Whether every key is later than the one before (as a loaded file's are): only then does
    // KeyNear find what the samples above use.
    bool HasIncreasingTimes() const {
        return std::adjacent_find(Times.begin(), Times.end(),
                                  [](float a, float b) { return !(a < b); }) == Times.end();
    }
    // The key the samples at time use, tried first at hint (the key of a time just before:
    // an animator's next frame mostly falls on the same key). Times must increase.
    std::size_t KeyNear(float time, std::size_t hint) const {
        const std::size_t count = Times.size();
        if (hint < count && (hint == 0 || !(time < Times[hint])) &&
            (hint + 1 == count || time < Times[hint + 1])) {
            return hint;
        }
        return KeyAtOrBefore(time);
    }

private:
    // Up to this many keys, walking them is cheaper than a binary search.
    static constexpr std::size_t LINEAR_KEY_SEARCH = 8;

    // Index of the last key at or before time (0 when time is before the first key).
    std::size_t KeyAtOrBefore(float time) const {
        const std::size_t count = Times.size();
        std::size_t after = 0;
        if (count <= LINEAR_KEY_SEARCH) {
            // The first key later than time, as upper_bound finds it (a NaN time is later than
            // none).
            while (after < count && !(time < Times[after])) {
                ++after;
            }
        } else {
            after = static_cast<std::size_t>(std::upper_bound(Times.begin(), Times.end(), time) -
                                             Times.begin());
        }
        return after == 0 ? 0 : after - 1;
    }
};

} // namespace engine::animation
