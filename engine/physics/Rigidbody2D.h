#pragma once
// A simulated body. The body and its object's transform stay in step both ways:
// after each physics step the body writes its pose to the object; before the next,
// a body whose object (or an ancestor) was moved by game code jumps to it.
//
// The body exists while the component is active and enabled; settings made without
// a body are kept and applied when it is created. Switching it off ends the overlaps of
// every collider it carried (exits to the colliders' objects and to the body's); the
// colliders then move to another body, or a static one of their own, and enter again.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <cstdint>

class b2Body;

namespace engine {

class PhysicsWorld;

class Rigidbody2D final : public Component {
public:
    enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };
    enum class ForceMode { Force, Impulse };

    Rigidbody2D();
    ~Rigidbody2D() override;

    void VisitFields(FieldVisitor& v) override;

    BodyType GetBodyType() const { return _bodyType; }
    void SetBodyType(BodyType type);
    bool IsKinematic() const { return _bodyType == BodyType::Kinematic; }
    bool IsDynamic() const { return _bodyType == BodyType::Dynamic; }

    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    float AngularVelocity() const; // degrees per second
    void SetAngularVelocity(float degreesPerSecond);

    // Force: spread over the next step (velocity grows by F/m * dt). Impulse: at once (J/m).
    void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    // World pose of the body; setting it moves the object too.
    Vector2 Position() const;
    void SetPosition(Vector2 position);
    float Rotation() const; // degrees
    void SetRotation(float degrees);

    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool bFreeze);
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    // The body's mass; with UseAutoMass it follows from the colliders' densities instead.
    float Mass() const;
    void SetMass(float mass);
    bool UseAutoMass() const { return _useAutoMass; }
    void SetUseAutoMass(bool bAuto);
    float LinearDrag() const { return _linearDrag; }
    void SetLinearDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    // Continuous collision against everything; off by default because it is costly.
    bool IsBullet() const { return _isBullet; }
    void SetIsBullet(bool bBullet);

    bool IsAwake() const;
    void WakeUp();
    bool HasBody() const { return _body != nullptr; }
    std::uint64_t BodyId() const { return _id; } // creation order, for stable iteration
    b2Body* Box2DBody() const { return _body; }  // for tools and measurements

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void ApplySettings(); // every setting onto the body
    void ApplyMass();

    BodyType _bodyType = BodyType::Dynamic;
    float _gravityScale = 1.0f;
    bool _freezeRotation = false;
    float _mass = 1.0f;
    bool _useAutoMass = false;
    float _linearDrag = 0.0f;
    float _angularDrag = 0.05f;
    bool _isBullet = false;
    Vector2 _velocity;             // kept while there is no body
    float _angularVelocity = 0.0f; // degrees per second, kept while there is no body

    PhysicsWorld* _world = nullptr;
    b2Body* _body = nullptr;
    std::uint64_t _id = 0;
    // The pose last exchanged with the transform, and the transform's version then.
    float _syncedX = 0.0f;
    float _syncedY = 0.0f;
    float _syncedAngle = 0.0f;
    unsigned _syncedVersion = 0;
};

} // namespace engine
