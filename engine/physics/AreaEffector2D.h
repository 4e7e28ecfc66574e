#pragma once
// Pushes every dynamic body inside the trigger colliders of its object, each fixed
// step, with a force of ForceMagnitude along ForceAngle (a negative magnitude pushes
// the other way). Only bodies whose layer collides with the effector's are pushed.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class AreaEffector2D final : public Component {
public:
    float ForceAngle = 0.0f;     // degrees; 0 = +x
    float ForceMagnitude = 0.0f; // newtons
    bool UseGlobalAngle = true;  // false: the angle turns with the object

    ~AreaEffector2D() override;
    void VisitFields(FieldVisitor& v) override;

    Vector2 ForceVector() const; // the force applied to each body this step

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
