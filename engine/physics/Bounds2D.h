#pragma once
// An axis-aligned box in world space, as colliders report their extent.

#include "engine/math/Vector.h"

namespace engine {

struct Bounds2D {
    Vector2 Min;
    Vector2 Max;

    Vector2 Center() const { return (Min + Max) * 0.5f; }
    Vector2 Size() const { return Max - Min; }
    bool Contains(Vector2 p) const {
        return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y;
    }
    bool Intersects(const Bounds2D& o) const {
        return Min.x <= o.Max.x && o.Min.x <= Max.x && Min.y <= o.Max.y && o.Min.y <= Max.y;
    }
};

} // namespace engine
