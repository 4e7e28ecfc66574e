/*
 * Translates between properties and their names, both ways through one table, so that a name from
 * PropertyName parses back to the same property, and tells which properties step instead of
 * blending.
 */
#include "engine/animation/AnimationTrack.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine::animation {
namespace {

using Property = AnimationTrack::Property;

// A new Property needs a row here and a larger count; without the row PropertyName answers "?" and
// ParseProperty does not know its name.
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

} // namespace engine::animation
