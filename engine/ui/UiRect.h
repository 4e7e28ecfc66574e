#pragma once
// An axis-aligned rectangle in canvas pixels (origin bottom-left, y up).

#include "engine/math/Vector.h"

#include <algorithm>

namespace engine {

struct UiRect {
    Vector2 Min;
    Vector2 Size;

    Vector2 Max() const { return {Min.x + Size.x, Min.y + Size.y}; }
    Vector2 Center() const { return {Min.x + Size.x * 0.5f, Min.y + Size.y * 0.5f}; }
    // Edges belong to the rectangle, so a pointer exactly on a border still hits.
    bool Contains(Vector2 p) const {
        return p.x >= Min.x && p.y >= Min.y && p.x <= Min.x + Size.x && p.y <= Min.y + Size.y;
    }
    // True when other lies wholly inside this one (within a small tolerance).
    bool Encloses(const UiRect& other, float tolerance = 0.5f) const {
        return other.Min.x >= Min.x - tolerance && other.Min.y >= Min.y - tolerance &&
               other.Max().x <= Max().x + tolerance && other.Max().y <= Max().y + tolerance;
    }
    UiRect Inset(float amount) const {
        const float w = std::max(0.0f, Size.x - 2.0f * amount);
        const float h = std::max(0.0f, Size.y - 2.0f * amount);
        return {{Min.x + amount, Min.y + amount}, {w, h}};
    }
    bool operator==(const UiRect&) const = default;
};

} // namespace engine
