/*
 * Keeps the effector registered with the physics world while it is enabled, and works out the
 * force it exerts from its angle and magnitude.
 */
#include "engine/physics/AreaEffector2D.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

void AreaEffector2D::VisitFields(FieldVisitor& v) {
    v.Field("ForceAngle", ForceAngle);
    v.Field("ForceMagnitude", ForceMagnitude);
    v.Field("UseGlobalAngle", UseGlobalAngle);
}

Vector2 AreaEffector2D::ForceVector() const {
    // With ForceAngle 90 and magnitude 10 the force is about (0, 10); if the angle is local and
    // the object is turned by 45 degrees, it points along 135.
    const float degrees = ForceAngle + (UseGlobalAngle ? 0.0f : GetTransform().Rotation());
    const float radians = degrees * Mathf::DEG_TO_RAD;
    return Vector2{std::cos(radians), std::sin(radians)} * ForceMagnitude;
}

// The world was handed a reference to this object, so it is withdrawn here too, even if OnDisable
// has already done so.
AreaEffector2D::~AreaEffector2D() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->RemoveEffector(*this);
    }
}

void AreaEffector2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::CurrentForComponents()) {
        world->AddEffector(*this);
    }
}

void AreaEffector2D::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->RemoveEffector(*this);
    }
}

} // namespace engine
