#include "engine/animation/AnimationTrack.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine::animation {
namespace {

using Property = AnimationTrack::Property;

constexpr std::array<std::pair<Property, std::string_view>, 12> PROPERTY_NAMES{{
    {Property::SpriteFrame, "sprite"},
    {Property::PositionX, "position.x"},
    {Property::PositionY, "position.y"},
    {Property::PositionZ, "position.z"},
    {Property::Rotation, "rotation"},
    {Property::ScaleX, "scale.x"},
    {Property::ScaleY, "scale.y"},
    {Property::ColorR, "color.r"},
    {Property::ColorG, "color.g"},
    {Property::ColorB, "color.b"},
    {Property::ColorA, "color.a"},
    {Property::Active, "active"},
}};

} // namespace

std::string_view AnimationTrack::PropertyName(Property property) {
    for (const auto& [p, name] : PROPERTY_NAMES) {
        if (p == property) {
            return name;
        }
    }
    return "?";
}

std::optional<AnimationTrack::Property> AnimationTrack::ParseProperty(std::string_view name) {
    for (const auto& [p, n] : PROPERTY_NAMES) {
        if (n == name) {
            return p;
        }
    }
    return std::nullopt;
}

bool AnimationTrack::IsDiscrete(Property property) {
    return property == Property::SpriteFrame || property == Property::Active;
}

std::size_t AnimationTrack::KeyAtOrBefore(float time) const {
    const auto after = std::upper_bound(Times.begin(), Times.end(), time);
    return after == Times.begin() ? 0 : static_cast<std::size_t>(after - Times.begin()) - 1;
}

float AnimationTrack::SampleFloat(float time) const {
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

bool AnimationTrack::SampleActive(float time) const {
    return Values.empty() ? true : Values[KeyAtOrBefore(time)] >= 0.5f;
}

std::string_view AnimationTrack::SampleFrame(float time) const {
    return Frames.empty() ? std::string_view{} : std::string_view{Frames[KeyAtOrBefore(time)]};
}

} // namespace engine::animation
