#pragma once
// Makes the physics components known to scenes by name (idempotent):
// Rigidbody2D, BoxCollider2D, CircleCollider2D, AreaEffector2D.

namespace engine {

void RegisterPhysicsComponents();

} // namespace engine
