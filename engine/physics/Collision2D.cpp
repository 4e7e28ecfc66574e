/*
 * Reaches the other object through Collider, which must not be null.
 */
#include "engine/physics/Collision2D.h"

#include "engine/physics/Collider2D.h"

namespace engine {

GameObject& Collision2D::GetGameObject() const {
    return Collider->GetGameObject();
}

} // namespace engine
