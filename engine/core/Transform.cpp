/*
 * Works out world position, rotation and matrix from local values along the parent chain, and
 * keeps the hierarchy itself. A local change raises the version and marks the transform and its
 * descendants stale; nothing is computed until a world value is read, which then refreshes stale
 * ancestors first. World setters go the other way, turning the wanted value into a local one
 * through the parent.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The product applies o first and then this map, so a parent's matrix stands on the left of its
// child's.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.A = A * o.A + C * o.B;
    r.B = B * o.A + D * o.B;
    r.C = A * o.C + C * o.D;
    r.D = B * o.C + D * o.D;
    r.Tx = A * o.Tx + C * o.Ty + Tx;
    r.Ty = B * o.Tx + D * o.Ty + Ty;
    return r;
}

Affine2D Affine2D::Inverse() const {
    const float det = A * D - B * C;
    if (std::fabs(det) < 1e-12f) {
        // A squeezed transform (scale 0) has no inverse; map everything to its origin.
        Affine2D r;
        r.A = r.D = 0.0f;
        return r;
    }
    const float inv = 1.0f / det;
    Affine2D r;
    r.A = D * inv;
    r.B = -B * inv;
    r.C = -C * inv;
    r.D = A * inv;
    // Undoes the translation through the inverted linear part. With scale 2 and Tx 6, A becomes
    // 0.5 and Tx -3, so world x 10 gives local 2, and 2 * 2 + 6 is 10 again.
    r.Tx = -(r.A * Tx + r.C * Ty);
    r.Ty = -(r.B * Tx + r.D * Ty);
    return r;
}

Affine2D Affine2D::TRS(Vector2 position, float rotationDegrees, Vector2 scale) {
    const float rad = rotationDegrees * Mathf::DEG_TO_RAD;
    // Most objects never turn: cos(+-0) is 1 and sin(+-0) is the same zero, so the library
    // call is skipped for the same bits.
    const bool upright = rad == 0.0f;
    const float c = upright ? 1.0f : std::cos(rad);
    const float s = upright ? rad : std::sin(rad);
    Affine2D r;
    r.A = c * scale.x;
    r.B = s * scale.x;
    r.C = -s * scale.y;
    r.D = c * scale.y;
    r.Tx = position.x;
    r.Ty = position.y;
    return r;
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    Touch();
}

void Transform::SetLocalRotation(float degrees) {
    _localRotation = degrees;
    Touch();
}

void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    Touch();
}

void Transform::MarkWorldStale() {
    // Everything below is stale already, so repeated moves between two reads walk the subtree just
    // once.
    if (_isWorldStale) {
        return;
    }
    _isWorldStale = true;
    for (Transform* child : _children) {
        child->MarkWorldStale();
    }
}

void Transform::WorkOutWorld() const {
    const Affine2D local = Affine2D::TRS(_localPosition.XY(), _localRotation, _localScale.XY());
    if (_parent) {
        // Recurses up to the nearest clean ancestor. The parent must be fresh before its cached
        // fields are read below.
        _parent->UpdateWorld();
        _world = _parent->_world * local;
        const Vector2 xy = _parent->_world.Apply(_localPosition.XY());
        _worldPosition = {xy.x, xy.y, _parent->_worldPosition.z + _localPosition.z};
        _worldRotation = _parent->_worldRotation + _localRotation;
    } else {
        _world = local;
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
    }
    _isWorldStale = false;
}

Affine2D Transform::LocalToWorld() const {
    UpdateWorld();
    return _world;
}

void Transform::SetPosition(Vector3 p) {
    if (!_parent) {
        SetLocalPosition(p);
        return;
    }
    const Vector2 xy = _parent->WorldToLocal().Apply(p.XY());
    // Depth ignores the parent's scale: for world z 5 under a parent at -10, the local z is 15.
    SetLocalPosition({xy.x, xy.y, p.z - _parent->Position().z});
}

void Transform::SetRotation(float degrees) {
    SetLocalRotation(_parent ? degrees - _parent->Rotation() : degrees);
}

void Transform::DetachFromParent() {
    if (!_parent) {
        return;
    }
    auto& siblings = _parent->_children;
    // Removing this way keeps the order of the remaining siblings, which Find relies on when names
    // repeat.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
    OnParentChanged();
}

void Transform::OnParentChanged() {
    MarkWorldStale();
    _owner->RefreshActiveInHierarchy();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p; p = p->_parent) {
        if (p == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool bWorldPositionStays) {
    // IsChildOf counts the transform itself, so making it its own parent is refused here too.
    if (parent == _parent || (parent && parent->IsChildOf(*this))) {
        return; // no change, or a cycle
    }
    // World values and the active state come from the old chain, so they must be read before
    // detaching.
    const Vector3 worldPosition = Position();
    const float worldRotation = Rotation();
    const bool wasActive = _owner->ActiveInHierarchy();
    // Version() sums the chain: leaving a parent takes its share away, so step past
    // everything this transform counted before, or the sum could come out the same.
    const unsigned before = Version();
    Transform* const oldParent = _parent;
    DetachFromParent();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
    }
    OnParentChanged();
    // Without this the local values stay and the object shifts with its new parent. Scale is left
    // alone either way, so the world size may change.
    if (bWorldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    // Example: own version 3 under a parent at 5 gives before = 8. Moved to the root, the two
    // setters make it 5, which is less than 8; adding 9 gives 14, so the sum still grows.
    _version += before + 1;
    _owner->OnHierarchyChanged(oldParent);
    _owner->OnHierarchyActiveMaybeChanged(wasActive);
}

// Takes one name per round: "Arm/Hand" looks for "Arm" here, then "Hand" below it. An empty path
// gives this transform, a missing name gives null, and among equal names the first child wins.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : current->_children) {
            if (child->_owner->Name == name) {
                next = child;
                break;
            }
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) {
        t = t->_parent;
    }
    return t;
}

} // namespace engine
