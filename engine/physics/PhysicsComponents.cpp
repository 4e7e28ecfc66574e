/*
 * Enters the physics component types in the global registry under fixed names.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void RegisterPhysicsComponents() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    // One name stands for all four: they are registered together, so finding it is taken to mean
    // an earlier call did the rest.
    if (registry.Has("Rigidbody2D")) {
        return;
    }
    registry.Register<Rigidbody2D>("Rigidbody2D");
    registry.Register<BoxCollider2D>("BoxCollider2D");
    registry.Register<CircleCollider2D>("CircleCollider2D");
    registry.Register<AreaEffector2D>("AreaEffector2D");
}

} // namespace engine
