#pragma once
// The base of 2D colliders. A collider belongs to the body of the nearest
// Rigidbody2D on its object or an ancestor; with none anywhere up the chain it gets
// a static body of its own. Switching a collider off (or its object) ends its
// contacts: its current trigger overlaps report exits at the next fixed step. From the
// fixed step after its object is handed to Destroy it touches nothing, though it stays
// until the end of the frame. Changing bodies (one switched off or on) ends its overlaps
// too; they begin again with the new body.
//
// Shapes follow the object's scale; the offset is in the object's local space. Without
// a body, moving the object moves the collider's own static body; its contacts go on.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/Bounds2D.h"

#include <cstdint>
#include <memory>
#include <string_view>

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    void VisitFields(FieldVisitor& v) override;

    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool bTrigger);
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);
    float Density() const { return _density; }
    void SetDensity(float density);

    // The body component this collider moves with, or nullptr (static or switched off).
    Rigidbody2D* GetAttachedRigidbody() const { return _attached; }
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    // World extent; an empty box at the object's position while switched off.
    Bounds2D Bounds() const;
    bool OverlapPoint(Vector2 worldPoint) const;
    // Overlapping (trigger pairs) or touching (solid contacts) the other collider.
    bool IsTouching(const Collider2D& other) const;

    bool IsRegistered() const { return _fixture != nullptr; }
    std::uint64_t ColliderId() const { return _id; } // creation order, for stable iteration

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The shape in the attached body's frame, given the map from this object's local space.
    virtual std::unique_ptr<b2Shape> MakeShape(const Affine2D& localToBody) const = 0;
    // Subclasses call this when their shape settings change.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    Vector2 _offset;
    bool _isTrigger = false;
    float _friction = 0.4f;
    float _bounciness = 0.0f;
    float _density = 1.0f;

    PhysicsWorld* _world = nullptr;
    b2Fixture* _fixture = nullptr;
    b2Body* _ownStaticBody = nullptr; // when no Rigidbody2D is attached
    Rigidbody2D* _attached = nullptr;
    std::uint64_t _id = 0;
    // What the fixture was built from; a change means it must be rebuilt (a mere move of a
    // collider without a body moves its own body instead).
    unsigned _builtVersion = 0;
    Vector2 _builtScale;
    Affine2D _builtShapeFrame; // the map from local space to the body's frame
    int _builtLayer = 0;
    std::uint64_t _sweepStamp = 0; // the world's mark while it remakes the sweep's list
    std::uint32_t _sweepRank = 0;  // its place by id among the boxes when the list was remade
    // The scene's structure version when no object up its chain was being destroyed (0: none).
    std::uint64_t _clearChainVersion = 0;
};

} // namespace engine
