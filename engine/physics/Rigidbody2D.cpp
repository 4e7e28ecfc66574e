/*
 * Keeps a body's settings in plain fields and mirrors them onto a Box2D body while one exists. A
 * setter for such a field stores the value and forwards it if there is a body, so values set
 * earlier wait in the fields until ApplySettings pushes them all. Velocities are read from the
 * body while it lives and saved back in OnDisable. Pose setters move the transform and the body
 * together and record the exchange in the _synced fields. Angles are degrees on this side and
 * radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/Box2DTypes.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

constexpr std::array<std::string_view, 3> BODY_TYPE_NAMES = {"Dynamic", "Kinematic", "Static"};

bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// NaN, infinities and negatives become 0, so -0.5 gives 0 while 0.05 passes unchanged.
float NonNegative(float v) {
    return (std::isfinite(v) && v > 0.0f) ? v : 0.0f;
}

} // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    if (_world) {
        _world->RemoveBody(*this, false);
    }
}

void Rigidbody2D::VisitFields(FieldVisitor& v) {
    int type = static_cast<int>(_bodyType);
    v.Field("BodyType", type, BODY_TYPE_NAMES);
    // An index outside the table, such as 7, falls back to Dynamic, so the cast cannot produce an
    // unnamed type.
    _bodyType = (type >= 0 && type <= 2) ? static_cast<BodyType>(type) : BodyType::Dynamic;
    v.Field("GravityScale", _gravityScale);
    v.Field("FreezeRotation", _freezeRotation);
    v.Field("Mass", _mass);
    v.Field("UseAutoMass", _useAutoMass);
    v.Field("LinearDrag", _linearDrag);
    v.Field("AngularDrag", _angularDrag);
    v.Field("IsBullet", _isBullet);
    v.Field("Velocity", _velocity);
    // Velocity() can return this field directly, so it is cleaned here; drag, gravity scale and
    // mass are checked when they are applied to a body.
    if (!IsFinite(_velocity)) {
        _velocity = {};
    }
}

void Rigidbody2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::CurrentForComponents()) {
        world->AddBody(*this);
    }
}

void Rigidbody2D::OnDisable() {
    if (!_world) {
        return;
    }
    // Save the live velocities before the body goes: without one, the getters return these fields,
    // and ApplySettings starts the next body from them.
    _velocity = Velocity();
    _angularVelocity = AngularVelocity();
    _world->RemoveBody(*this, true);
}

void Rigidbody2D::ApplySettings() {
    if (!_body) {
        return;
    }
    // The type goes first because Box2D clears a body's velocities when it turns static and
    // recomputes mass on a type change. Changing fixed rotation also clears the spin and resets
    // mass, so velocities and ApplyMass must follow both.
    _body->SetType(ToBox2D(_bodyType));
    _world->NoteSweepPropsChanged();
    _body->SetGravityScale(std::isfinite(_gravityScale) ? _gravityScale : 1.0f);
    _body->SetFixedRotation(_freezeRotation);
    _body->SetLinearDamping(NonNegative(_linearDrag));
    _body->SetAngularDamping(NonNegative(_angularDrag));
    _body->SetBullet(_isBullet);
    _body->SetLinearVelocity({_velocity.x, _velocity.y});
    _body->SetAngularVelocity(_angularVelocity * Mathf::DEG_TO_RAD);
    ApplyMass();
}

// Box2D first derives mass, centre and inertia from the fixtures; with a chosen mass, the result
// is then scaled to it. Starting from the fixtures each time keeps earlier scaling from building
// up.
void Rigidbody2D::ApplyMass() {
    if (!_body || _body->GetType() != b2_dynamicBody) {
        return;
    }
    _body->ResetMassData();
    if (_useAutoMass) {
        return;
    }
    b2MassData data;
    _body->GetMassData(&data);
    // The floor keeps the mass positive, since SetMassData replaces a mass of zero or less with 1.
    const float target = (std::isfinite(_mass) && _mass > 1e-6f) ? _mass : 1e-6f;
    // Box2D reports inertia about the body's origin, so the centre's share is taken off to find
    // the body's own. With mass 2, centre (3, 0) and I 18.5, the share is 18 and 0.5 remains. A
    // target of 6 gives k = 3 and I = 55.5, which leaves 1.5 about the centre, again three times
    // as much.
    const float centreTerm = data.mass * b2Dot(data.center, data.center);
    const float ownInertia = data.I - centreTerm;
    if (data.mass > 0.0f && ownInertia > 1e-5f * centreTerm + 1e-9f) {
        const float k = target / data.mass;
        data.I *= k;
    } else {
        data.I = 0.0f; // too little spread to turn reliably; such a body does not rotate
    }
    data.mass = target;
    _body->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(BodyType type) {
    _bodyType = type;
    // Changing the type makes Box2D recompute mass from the fixtures, so a chosen mass has to be
    // put back with ApplyMass.
    if (_body && _body->GetType() != ToBox2D(type)) {
        _body->SetType(ToBox2D(type));
        _world->NoteSweepPropsChanged(); // the sweep pairs by body type
        ApplyMass();
    }
}

Vector2 Rigidbody2D::Velocity() const {
    if (!_body) {
        return _velocity;
    }
    const b2Vec2 v = _body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    if (!IsFinite(velocity)) {
        Log::Error("Rigidbody2D on '" + GetGameObject().Name +
                   "': ignored a velocity that is "
                   "not finite");
        return;
    }
    _velocity = velocity;
    if (_body) {
        _body->SetLinearVelocity({velocity.x, velocity.y});
    }
}

float Rigidbody2D::AngularVelocity() const {
    return _body ? _body->GetAngularVelocity() * Mathf::RAD_TO_DEG : _angularVelocity;
}

// Non-finite input is dropped without a log entry. 180 is stored as 180 and reaches the body as
// about 3.14 radians per second.
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        return;
    }
    _angularVelocity = degreesPerSecond;
    if (_body) {
        _body->SetAngularVelocity(degreesPerSecond * Mathf::DEG_TO_RAD);
    }
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode mode) {
    if (!IsFinite(force)) {
        Log::Error("Rigidbody2D on '" + GetGameObject().Name +
                   "': ignored a force that is not "
                   "finite");
        return;
    }
    // Forces are not stored: without a dynamic body the call has no effect, then or later. The
    // true passed below wakes a sleeping body.
    if (!_body || _body->GetType() != b2_dynamicBody) {
        return;
    }
    if (mode == ForceMode::Impulse) {
        _body->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    } else {
        _body->ApplyForceToCenter({force.x, force.y}, true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode mode) {
    if (!std::isfinite(torque) || !_body || _body->GetType() != b2_dynamicBody) {
        return;
    }
    if (mode == ForceMode::Impulse) {
        _body->ApplyAngularImpulse(torque, true);
    } else {
        _body->ApplyTorque(torque, true);
    }
}

Vector2 Rigidbody2D::Position() const {
    if (!_body) {
        return GetTransform().Position().XY();
    }
    const b2Vec2 p = _body->GetPosition();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vector2 position) {
    if (!IsFinite(position)) {
        Log::Error("Rigidbody2D on '" + GetGameObject().Name +
                   "': ignored a position that is "
                   "not finite");
        return;
    }
    Transform& t = GetTransform();
    // The object keeps its own z, since physics works only in x and y.
    t.SetPosition({position.x, position.y, t.Position().z});
    if (_body) {
        _body->SetTransform({position.x, position.y}, _body->GetAngle());
        // SetTransform does not wake a body, so one asleep on a ledge would hang in the air after
        // being moved away.
        _body->SetAwake(_body->GetType() != b2_staticBody);
        // Record the pose and version after the transform has changed, so this move is not later
        // taken for one made by game code.
        _syncedX = position.x;
        _syncedY = position.y;
        _syncedVersion = t.Version();
    }
}

float Rigidbody2D::Rotation() const {
    return _body ? _body->GetAngle() * Mathf::RAD_TO_DEG : GetTransform().Rotation();
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        return;
    }
    Transform& t = GetTransform();
    t.SetRotation(degrees);
    if (_body) {
        const float angle = degrees * Mathf::DEG_TO_RAD;
        _body->SetTransform(_body->GetPosition(), angle);
        _body->SetAwake(_body->GetType() != b2_staticBody);
        // Kept in radians, as the body holds it, unlike the degrees given to the transform.
        _syncedAngle = angle;
        _syncedVersion = t.Version();
    }
}

void Rigidbody2D::SetFreezeRotation(bool bFreeze) {
    _freezeRotation = bFreeze;
    if (_body) {
        _body->SetFixedRotation(bFreeze);
        // A change of fixed rotation resets the mass to the fixtures' value. While frozen the body
        // has no inertia of its own, so ApplyMass takes its zero-inertia branch.
        ApplyMass();
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) {
        return;
    }
    _gravityScale = scale;
    if (_body) {
        _body->SetGravityScale(scale);
        // A sleeping body would not respond to the new gravity until something else woke it.
        _body->SetAwake(true);
    }
}

// A dynamic body reports the mass in effect, which under auto mass can differ from _mass;
// otherwise the stored setting is returned.
float Rigidbody2D::Mass() const {
    if (_body && _body->GetType() == b2_dynamicBody) {
        return _body->GetMass();
    }
    return _mass;
}

void Rigidbody2D::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Error("Rigidbody2D on '" + GetGameObject().Name + "': mass must be above 0");
        return;
    }
    // Stored even while auto mass is on; ApplyMass then leaves the fixtures' mass in place, and
    // this value takes effect once auto mass is turned off.
    _mass = mass;
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool bAuto) {
    _useAutoMass = bAuto;
    ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
    // Bad values are clamped rather than refused: -1 is stored as 0.
    _linearDrag = NonNegative(drag);
    if (_body) {
        _body->SetLinearDamping(_linearDrag);
    }
}

void Rigidbody2D::SetAngularDrag(float drag) {
    _angularDrag = NonNegative(drag);
    if (_body) {
        _body->SetAngularDamping(_angularDrag);
    }
}

void Rigidbody2D::SetIsBullet(bool bBullet) {
    _isBullet = bBullet;
    if (_body) {
        _body->SetBullet(bBullet);
        _world->UpdateContinuous();
    }
}

bool Rigidbody2D::IsAwake() const {
    return _body && _body->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (_body && _body->GetType() != b2_staticBody) {
        _body->SetAwake(true);
    }
}

} // namespace engine
