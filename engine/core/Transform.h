#pragma once
// Position, rotation about the depth axis and scale of a scene object, relative to its
// parent, and the parent/child hierarchy itself.
//
// World x and y follow the parent chain as a 2D affine transform (translate, rotate,
// scale); world z is the parent's world z plus the local z. Larger z is farther away.
// World values are worked out when asked for and kept until this transform or an ancestor
// changes (or the chain itself does), computed in the same order as from scratch.

#include "engine/math/Vector.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Column-major 2D affine map: (x, y) -> (A*x + C*y + Tx, B*x + D*y + Ty).
struct Affine2D {
    float A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0;

    Vector2 Apply(Vector2 p) const { return {A * p.x + C * p.y + Tx, B * p.x + D * p.y + Ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {A * v.x + C * v.y, B * v.x + D * v.y}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const;
    static Affine2D TRS(Vector2 position, float rotationDegrees, Vector2 scale);
};

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *_owner; }

    // Local values, relative to the parent.
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p);
    float LocalRotation() const { return _localRotation; } // degrees about z
    void SetLocalRotation(float degrees);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);

    // World values. A root's are its own, read without working out its matrix (the same
    // values UpdateWorld would copy).
    Vector3 Position() const {
        if (!_parent) {
            return _localPosition;
        }
        UpdateWorld();
        return _worldPosition;
    }
    void SetPosition(Vector3 p);
    // The sum of the local rotations up the chain.
    float Rotation() const {
        if (!_parent) {
            return _localRotation;
        }
        UpdateWorld();
        return _worldRotation;
    }
    void SetRotation(float degrees);
    Vector2 LossyScale() const {
        Vector2 s = _localScale.XY();
        for (const Transform* p = _parent; p; p = p->_parent) {
            s = {s.x * p->_localScale.x, s.y * p->_localScale.y};
        }
        return s;
    }
    Affine2D LocalToWorld() const;
    Affine2D WorldToLocal() const { return LocalToWorld().Inverse(); }
    // Version() less an ancestor's Version() and LossyScale(), in one walk up the chain (a
    // collider on a part of its body's object reads both every step).
    struct ChainReading {
        unsigned VersionBelow = 0;
        Vector2 LossyScale;
    };
    ChainReading ReadChainBelow(const Transform& ancestor) const {
        unsigned v = _version;
        Vector2 s = _localScale.XY();
        const Transform* p = _parent;
        for (; p && p != &ancestor; p = p->_parent) {
            v += p->_version;
            s = {s.x * p->_localScale.x, s.y * p->_localScale.y};
        }
        if (!p) {
            return {Version() - ancestor.Version(), s}; // not an ancestor after all
        }
        for (; p; p = p->_parent) {
            s = {s.x * p->_localScale.x, s.y * p->_localScale.y};
        }
        return {v, s};
    }

    // Hierarchy.
    Transform* Parent() const { return _parent; }
    const std::vector<Transform*>& Children() const { return _children; }
    // Re-parents; with bWorldPositionStays the world position and rotation are kept.
    void SetParent(Transform* parent, bool bWorldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* Root();

    // Grows whenever this transform or one of its ancestors changes; the physics
    // world compares it to know that a body was moved by game code.
    unsigned Version() const {
        unsigned v = _version;
        for (const Transform* p = _parent; p; p = p->_parent) {
            v += p->_version;
        }
        return v;
    }

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();
    void Touch() {
        ++_version;
        MarkWorldStale();
    }
    // A stale transform has stale descendants: a clean one was computed from clean ancestors.
    void MarkWorldStale();
    // After _parent changed: world values and the object's active state follow the new chain.
    void OnParentChanged();
    void UpdateWorld() const {
        if (_isWorldStale) {
            WorkOutWorld();
        }
    }
    void WorkOutWorld() const;

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    float _localRotation = 0.0f;
    Vector3 _localScale = Vector3::One();
    unsigned _version = 0;
    mutable bool _isWorldStale = true;
    mutable Affine2D _world;        // LocalToWorld()
    mutable Vector3 _worldPosition; // Position()
    mutable float _worldRotation = 0.0f;
};

} // namespace engine
