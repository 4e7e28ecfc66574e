#pragma once
// Conversions between the engine's physics types and Box2D's (inside the physics room).

#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

namespace engine {

inline b2BodyType ToBox2D(Rigidbody2D::BodyType type) {
    switch (type) {
    case Rigidbody2D::BodyType::Kinematic:
        return b2_kinematicBody;
    case Rigidbody2D::BodyType::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}

} // namespace engine
