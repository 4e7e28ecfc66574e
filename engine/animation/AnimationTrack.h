#pragma once
// One animated value of one object: a sorted list of keys over time, read back at any time.
// The object is named by a child path relative to the animated object ("" is the object itself,
// "Sprite" a child, "Body/Arm" a grandchild) so one clip can move a whole small hierarchy.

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
    float SampleFloat(float time) const;
    bool SampleActive(float time) const;
    std::string_view SampleFrame(float time) const;

private:
    // Index of the last key at or before time (0 when time is before the first key).
    std::size_t KeyAtOrBefore(float time) const;
};

} // namespace engine::animation
