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
    float SampleFloat(float time) const {
        if (Values.empty()) {
            return 0.0f;
        }
        const std::size_t i = KeyAtOrBefore(time);
        const bool bHasNext = i + 1 < Values.size() && time > Times[i];
        if (Mode == Interpolation::Step || !bHasNext) {
            return Values[i];
        }
        const float t = (time - Times[i]) / (Times[i + 1] - Times[i]);
        return Mathf::Lerp(Values[i], Values[i + 1], t);
    }
    bool SampleActive(float time) const {
        return Values.empty() ? true : Values[KeyAtOrBefore(time)] >= 0.5f;
    }
    std::string_view SampleFrame(float time) const {
        return Frames.empty() ? std::string_view{} : std::string_view{Frames[KeyAtOrBefore(time)]};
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
