/*
 * Extends the candy with a settable launch velocity and its own depth, which Start applies while
 * keeping x and y.
 */
#include "game/candy/GlimsaCandy.h"

#include "engine/physics/Rigidbody2D.h"

namespace game {

void GlimsaCandy::VisitFields(engine::FieldVisitor& v) {
    Candy::VisitFields(v);
    v.Field("InvincibleTime", _invincibleTime);
    v.Field("_posZ", _posZ);
    v.Field("_rigidbody", _rigidbody);
}

void GlimsaCandy::Awake() {
    // Without the base call the collider would not be switched off at the start, nor its
    // activation scheduled.
    Candy::Awake();
    // A template that names no body uses the candy's own.
    if (!_rigidbody) {
        _rigidbody.Reset(GetComponent<engine::Rigidbody2D>());
    }
}

void GlimsaCandy::Start() {
    engine::Transform& transform = GetTransform();
    const engine::Vector3 position = transform.LocalPosition();
    transform.SetLocalPosition({position.x, position.y, _posZ});
}

void GlimsaCandy::SetVelocity(engine::Vector2 velocity) {
    if (engine::Rigidbody2D* body = _rigidbody.Get()) {
        body->SetVelocity(velocity);
    }
}

} // namespace game
