/*
 * Builds a Box2D polygon from the box's size, its offset and the transform from object to body.
 * Bad numbers are replaced while the shape is made, so Box2D gets finite values and a box with
 * some area.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Fields.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Box2D needs some area; anything thinner is treated as this thin.
constexpr float MIN_HALF_EXTENT = 0.005f;

// The sign of the size is ignored: size -2 at scale 3 gives 3, while size 0.004 at scale 1 gives
// 0.002 and is raised to 0.005.
float HalfExtent(float size, float axisScale) {
    const float half = 0.5f * std::fabs(size) * axisScale;
    return std::isfinite(half) ? std::max(half, MIN_HALF_EXTENT) : MIN_HALF_EXTENT;
}
} // namespace

void BoxCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Field("Size", _size);
}

void BoxCollider2D::SetSize(Vector2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
        return;
    }
    _size = size;
    ShapeChanged();
}

std::unique_ptr<b2Shape> BoxCollider2D::MakeShape(const Affine2D& localToBody) const {
    Vector2 centre = localToBody.Apply(Offset());
    // The lengths of the transformed unit axes are the scales. The angle is taken from the x axis
    // alone, so the result stays a rectangle even under a skewed transform.
    const Vector2 xAxis = localToBody.ApplyVector({1.0f, 0.0f});
    const Vector2 yAxis = localToBody.ApplyVector({0.0f, 1.0f});
    float angle = std::atan2(xAxis.y, xAxis.x);
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(angle)) {
        centre = {};
        angle = 0.0f;
    }
    auto shape = std::make_unique<b2PolygonShape>();
    shape->SetAsBox(HalfExtent(_size.x, xAxis.Magnitude()), HalfExtent(_size.y, yAxis.Magnitude()),
                    {centre.x, centre.y}, angle);
    return shape;
}

} // namespace engine
