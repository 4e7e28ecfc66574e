#pragma once
// What the physics world's trigger sweep knows of a collider's shape in one step: an upright
// box or a circle in world space (its core, and the skin or radius Box2D adds around it), or
// neither. Kept with the collider's box in the sweep's list and reused while its body has not
// moved; a box lasts as long as its fixture, and so does what the shape is in its body's frame.

#include <array>
#include <cstdint>

namespace engine {

struct SweepShape {
    enum class EKind : std::uint8_t { Other, Box, Circle };
    EKind Kind = EKind::Other;
    float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0; // the core: a box, or a circle's centre
    float Radius = 0;                             // Box2D's skin, or the circle's radius
};

struct SweepEntry {
    SweepShape Local; // the shape in its body's frame, as long as the fixture is the same
    SweepShape Shape;
    // The body's pose it was worked out for, as Box2D keeps it (x, y, sine, cosine); a new box
    // has none yet.
    bool HasPose = false;
    std::array<float, 4> Pose{};
};

} // namespace engine
