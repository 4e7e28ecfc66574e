#pragma once
// A rectangle collider, centred on the offset.

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    void VisitFields(FieldVisitor& v) override;

    Vector2 Size() const { return _size; }
    void SetSize(Vector2 size);

protected:
    std::unique_ptr<b2Shape> MakeShape(const Affine2D& localToBody) const override;

private:
    Vector2 _size = Vector2::One();
};

} // namespace engine
