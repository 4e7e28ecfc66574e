#pragma once
// The pickup trigger of a mouse of the mouse thief.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/candy/TizzardMouse.h"

namespace game {

// The mouse's pickup trigger, on a child with a kinematic body of its own (so that its
// contacts do not reach the mouse's sighting): takes a loose candy it touches once the
// mouse has landed and while it carries nothing.
class TizzardMouseHitBox : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override { v.Field("_mouse", _mouse); }
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    engine::Handle<TizzardMouse> _mouse;
};

} // namespace game
