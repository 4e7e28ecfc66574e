/*
 * Ties a collider's settings to its fixture in the physics world. Enabling hands the collider to
 * the world, and disabling or destroying takes it out again. Setters store a cleaned value first
 * and then pass it on: friction and bounciness go straight to the live fixture, while the others
 * have the world rebuild the collider. The queries at the end read the fixture and have an answer
 * ready for when there is none.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

namespace engine {
namespace {
// Negative, NaN and infinite values all become 0.
float NonNegative(float v) {
    return (std::isfinite(v) && v > 0.0f) ? v : 0.0f;
}
} // namespace

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
    if (_world) {
        _world->RemoveCollider(*this, true);
    }
}

void Collider2D::VisitFields(FieldVisitor& v) {
    v.Field("Offset", _offset);
    v.Field("IsTrigger", _isTrigger);
    v.Field("Friction", _friction);
    v.Field("Bounciness", _bounciness);
    v.Field("Density", _density);
    // Fields are written directly, past the setters, so the setters' checks are repeated here.
    if (!std::isfinite(_offset.x) || !std::isfinite(_offset.y)) {
        _offset = {};
    }
    _friction = NonNegative(_friction);
    _bounciness = NonNegative(_bounciness);
    _density = NonNegative(_density);
}

void Collider2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::CurrentForComponents()) {
        world->AddCollider(*this);
    }
}

void Collider2D::OnDisable() {
    if (_world) {
        _world->RemoveCollider(*this);
    }
}

void Collider2D::OnDestroy() {
    // The exits this collider owes cannot wait for the next step: it will be gone by then.
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->DeliverExitsNow(*this);
    }
}

void Collider2D::ShapeChanged() {
    // Without a fixture there is nothing to rebuild; the stored values are used when a shape is
    // next made.
    if (_world && _fixture) {
        _world->RebuildCollider(*this);
    }
}

void Collider2D::SetOffset(Vector2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        return;
    }
    _offset = offset;
    ShapeChanged();
}

void Collider2D::SetIsTrigger(bool bTrigger) {
    if (_isTrigger == bTrigger) {
        return;
    }
    _isTrigger = bTrigger;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    _friction = NonNegative(friction);
    // Box2D mixes friction when a contact is created, so contacts that already exist keep their
    // earlier value.
    if (_fixture) {
        _fixture->SetFriction(_friction);
    }
}

void Collider2D::SetBounciness(float bounciness) {
    _bounciness = NonNegative(bounciness);
    if (_fixture) {
        _fixture->SetRestitution(_bounciness);
    }
}

void Collider2D::SetDensity(float density) {
    _density = NonNegative(density);
    // A body's mass depends on the density of its fixtures, so setting the number on the fixture
    // alone would not be enough.
    ShapeChanged();
}

const std::string& Collider2D::Tag() const {
    return GetGameObject().Tag;
}

bool Collider2D::CompareTag(std::string_view tag) const {
    return GetGameObject().CompareTag(tag);
}

Bounds2D Collider2D::Bounds() const {
    if (!_fixture) {
        // With no fixture the bounds shrink to a box of zero size at the object's position.
        const Vector2 p = GetTransform().Position().XY();
        return {p, p};
    }
    const b2Shape* shape = _fixture->GetShape();
    b2AABB box;
    shape->ComputeAABB(&box, _fixture->GetBody()->GetTransform(), 0);
    // Polygons carry a thin skin in Box2D; the collider's own extent is without it.
    const float skin = shape->GetType() == b2Shape::e_polygon ? shape->m_radius : 0.0f;
    // For a box reaching from -0.5 to 0.5 with skin r, Box2D reports -0.5 - r to 0.5 + r, and this
    // brings it back.
    return {{box.lowerBound.x + skin, box.lowerBound.y + skin},
            {box.upperBound.x - skin, box.upperBound.y - skin}};
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    return _fixture && _fixture->TestPoint({worldPoint.x, worldPoint.y});
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    if (!_fixture || !other._fixture || !_world) {
        return false;
    }
    // The world's own overlap record is asked first; the contact list below covers pairs it does
    // not report.
    if (_world->IsOverlapping(*this, other)) {
        return true;
    }
    // The list belongs to the body and so includes contacts of its other fixtures. Which of the
    // two is fixture A is not fixed, so both orders are compared.
    for (const b2ContactEdge* edge = _fixture->GetBody()->GetContactList(); edge;
         edge = edge->next) {
        const b2Contact* c = edge->contact;
        const bool isThisPair =
            (c->GetFixtureA() == _fixture && c->GetFixtureB() == other._fixture) ||
            (c->GetFixtureB() == _fixture && c->GetFixtureA() == other._fixture);
        // Box2D keeps a contact as soon as the bounding boxes overlap, so its existence does not
        // yet mean that the shapes touch.
        if (isThisPair && c->IsTouching()) {
            return true;
        }
    }
    return false;
}

} // namespace engine
