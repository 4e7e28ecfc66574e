/*
 * Builds a Box2D circle from the radius, the offset and the transform from object to body,
 * replacing values that are not finite or too small.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Fields.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float MIN_RADIUS = 0.005f;
}

void CircleCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Field("Radius", _radius);
}

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        return;
    }
    _radius = radius;
    ShapeChanged();
}

std::unique_ptr<b2Shape> CircleCollider2D::MakeShape(const Affine2D& localToBody) const {
    Vector2 centre = localToBody.Apply(Offset());
    // A circle cannot become an ellipse, so one scale has to serve: radius 0.5 under scales 2 and
    // 3 gives 1.5.
    const float scale = std::max(localToBody.ApplyVector({1.0f, 0.0f}).Magnitude(),
                                 localToBody.ApplyVector({0.0f, 1.0f}).Magnitude());
    float radius = std::fabs(_radius) * scale;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) {
        centre = {};
    }
    // NaN compares false with everything, so the size test alone would let it through.
    if (!std::isfinite(radius) || radius < MIN_RADIUS) {
        radius = MIN_RADIUS;
    }
    auto shape = std::make_unique<b2CircleShape>();
    shape->m_p.Set(centre.x, centre.y);
    shape->m_radius = radius;
    return shape;
}

} // namespace engine
