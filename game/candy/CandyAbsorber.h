#pragma once
// A trigger that pulls the candies inside it toward its centre, harder the farther out
// they are (a spring without damping). Candies carried by a mouse are kinematic and
// stay put.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <vector>

namespace engine {
class Collider2D;
class Rigidbody2D;
} // namespace engine

namespace game {

class CandyAbsorber : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override { v.Field("magnitude", magnitude); }
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    void FixedUpdate() override;

    size_t CandiesInRange() const { return _candiesInRange.size(); }

    float magnitude = 10.0f;

private:
    std::vector<engine::Handle<engine::Rigidbody2D>> _candiesInRange;
};

} // namespace game
