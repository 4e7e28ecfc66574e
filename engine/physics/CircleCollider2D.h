#pragma once
// A circle collider, centred on the offset; the larger scale axis scales the radius.

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    void VisitFields(FieldVisitor& v) override;

    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<b2Shape> MakeShape(const Affine2D& localToBody) const override;

private:
    float _radius = 0.5f;
};

} // namespace engine
