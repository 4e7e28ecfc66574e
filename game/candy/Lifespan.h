#pragma once
// Removes its object a fixed number of seconds after the object was created.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class Lifespan : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override { v.Field("_lifespan", _lifespan); }
    void Awake() override;

private:
    float _lifespan = 10.0f;
};

} // namespace game
