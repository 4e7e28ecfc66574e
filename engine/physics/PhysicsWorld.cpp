#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Box2DTypes.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace engine {
namespace {

static_assert(sizeof(b2Transform) == sizeof(SweepEntry::Pose) &&
                  offsetof(b2Transform, q) == 2 * sizeof(float) && offsetof(b2Rot, s) == 0,
              "a sweep box keeps its body's pose as Box2D lays it out");

PhysicsWorld* g_current = nullptr;
// Shared by all worlds, so a collider that moved from another one never carries a mark that
// could be taken for this world's.
std::atomic<std::uint64_t> g_sweepStamps{0};

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

int ValidLayer(int layer) {
    return (layer >= 0 && layer < PhysicsWorld::LAYER_COUNT) ? layer : 0;
}

bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The object that also hears a collider's contacts: its body's, when that is another one.
Handle<GameObject> BodyObjectOf(const Collider2D& collider) {
    const Rigidbody2D* body = collider.GetAttachedRigidbody();
    if (body && &body->GetGameObject() != &collider.GetGameObject()) {
        return Handle<GameObject>(&body->GetGameObject());
    }
    return {};
}

bool CanReceive(const GameObject* object) {
    return object && !object->IsDestroying() && object->ActiveInHierarchy();
}

// Whether a stay from the object reaches a listener that waits for the tag (any, when empty).
// Most objects a listener passes over have a tag of another length or first letter.
[[gnu::always_inline]] inline bool IsTag(const GameObject& object, std::string_view tag) {
    const std::string& own = object.Tag;
    return tag.empty() || (own.size() == tag.size() && own[0] == tag[0] && own == tag);
}

// Whether an object whose components handle stays may hear one from the other (none hears a
// collider that is gone).
[[gnu::always_inline]] inline bool MayHearStay(const GameObject& object, const Collider2D* other) {
    const std::string_view tag = object.StayTag();
    return tag.empty() || (other && IsTag(other->GetGameObject(), tag));
}

// The same map up to rounding, ignoring where it puts the origin.
bool IsSameShapeFrame(const Affine2D& a, const Affine2D& b) {
    const auto near = [](float x, float y) {
        return std::fabs(x - y) <= 1e-5f * std::max({1.0f, std::fabs(x), std::fabs(y)});
    };
    return near(a.A, b.A) && near(a.B, b.B) && near(a.C, b.C) && near(a.D, b.D);
}

} // namespace

// Box2D's hooks: a filter that keeps trigger fixtures and ignored layers apart, and a
// listener that only writes down beginnings of solid contacts for later dispatch.
class PhysicsWorld::Callbacks final : public b2ContactListener, public b2ContactFilter {
public:
    explicit Callbacks(PhysicsWorld& world) : _owner(world) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Collider2D* ca = ColliderOf(a);
        const Collider2D* cb = ColliderOf(b);
        if (!ca || !cb || ca->_isTrigger || cb->_isTrigger) {
            return false;
        }
        return _owner.LayersCollide(ca->_builtLayer, cb->_builtLayer);
    }

    void BeginContact(b2Contact* contact) override {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) {
            return;
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        CollisionRecord record;
        record.A = a;
        record.B = b;
        const b2Vec2 va = contact->GetFixtureA()->GetBody()->GetLinearVelocity();
        const b2Vec2 vb = contact->GetFixtureB()->GetBody()->GetLinearVelocity();
        record.VelocityA = {va.x, va.y};
        record.VelocityB = {vb.x, vb.y};
        record.NormalAToB = {manifold.normal.x, manifold.normal.y};
        const int count = contact->GetManifold()->pointCount;
        for (int i = 0; i < count; ++i) {
            record.Points.push_back({manifold.points[i].x, manifold.points[i].y});
        }
        Buffer.push_back(std::move(record));
    }

    std::vector<CollisionRecord> Buffer;

private:
    PhysicsWorld& _owner;
};

PhysicsWorld::PhysicsWorld(Vector2 gravity)
    : _world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      _callbacks(std::make_unique<Callbacks>(*this)) {
    _layerMask.fill(0xFFFFFFFFu);
    _world->SetContactListener(_callbacks.get());
    _world->SetContactFilter(_callbacks.get());
    _world->SetContinuousPhysics(false);
    SetGravity(gravity);
    g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world: they forget their Box2D parts, which go with it.
    for (Rigidbody2D* body : _bodies) {
        body->_body = nullptr;
        body->_world = nullptr;
    }
    for (Collider2D* collider : _colliders) {
        collider->_fixture = nullptr;
        collider->_ownStaticBody = nullptr;
        collider->_attached = nullptr;
        collider->_world = nullptr;
    }
    _world->SetContactListener(nullptr);
    _world->SetContactFilter(nullptr);
    if (g_current == this) {
        g_current = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_current;
}

PhysicsWorld* PhysicsWorld::CurrentForComponents() {
    static bool isReported = false;
    if (!g_current && !isReported) {
        isReported = true;
        Log::Error("Physics components need a PhysicsWorld: add one to the engine before "
                   "creating bodies and colliders");
    }
    return g_current;
}

Vector2 PhysicsWorld::Gravity() const {
    const b2Vec2 g = _world->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 gravity) {
    if (!IsFinite(gravity)) {
        Log::Error("PhysicsWorld: ignored a gravity that is not a finite vector");
        return;
    }
    _world->SetGravity({gravity.x, gravity.y});
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool bIgnore) {
    if (layerA < 0 || layerA >= LAYER_COUNT || layerB < 0 || layerB >= LAYER_COUNT) {
        Log::Error("IgnoreLayerCollision: layers must be 0.." + std::to_string(LAYER_COUNT - 1) +
                   ", got " + std::to_string(layerA) + " and " + std::to_string(layerB));
        return;
    }
    const auto set = [bIgnore](std::uint32_t& mask, int bit) {
        mask = bIgnore ? (mask & ~(1u << bit)) : (mask | (1u << bit));
    };
    set(_layerMask[layerA], layerB);
    set(_layerMask[layerB], layerA);
    NoteSweepPropsChanged();
    for (Collider2D* collider : _colliders) {
        if (collider->_fixture) {
            collider->_fixture->Refilter();
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return !LayersCollide(layerA, layerB);
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return (_layerMask[ValidLayer(layerA)] >> ValidLayer(layerB)) & 1u;
}

void PhysicsWorld::SetContinuousCollision(bool bEnabled) {
    _isContinuousRequested = bEnabled;
    UpdateContinuous();
}

void PhysicsWorld::UpdateContinuous() {
    size_t bullets = 0;
    for (const Rigidbody2D* body : _bodies) {
        bullets += body->_isBullet ? 1 : 0;
    }
    _bulletCount = bullets;
    // Off by default: with kinematic walkers pushing dynamic bodies, time-of-impact
    // solving costs more than the rest of the step.
    _world->SetContinuousPhysics(_isContinuousRequested || _bulletCount > 0);
}

// On its way out: the collider itself, its object or an ancestor is being destroyed (or it is
// being switched off). Such a collider touches nothing until it is removed. An object handed
// to Destroy or given another parent changes its scene's structure version, so a chain found
// clear stays clear while that version does.
inline bool PhysicsWorld::IsLeaving(Collider2D& collider) {
    if (!collider.IsActiveAndEnabled()) {
        return true;
    }
    const std::uint64_t version = collider.GetGameObject().GetScene().StructureVersion();
    if (collider._clearChainVersion == version) {
        return false;
    }
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        if (t->GetGameObject().IsDestroying()) {
            return true;
        }
    }
    collider._clearChainVersion = version;
    return false;
}

// ---- registration -------------------------------------------------------------

namespace {
template <class T>
void InsertById(std::vector<T*>& list, T* item) {
    auto at = std::lower_bound(list.begin(), list.end(), item, [](const T* a, const T* b) {
        return a->InstanceId() < b->InstanceId();
    });
    if (at == list.end() || *at != item) {
        list.insert(at, item);
    }
}
template <class T>
void EraseItem(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

void PhysicsWorld::AddBody(Rigidbody2D& body) {
    if (body._body) {
        return;
    }
    Transform& t = body.GetTransform();
    const Vector3 p = t.Position();
    const float angle = t.Rotation() * Mathf::DEG_TO_RAD;
    b2BodyDef def;
    def.type = ToBox2D(body._bodyType);
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle)) {
        def.position.Set(p.x, p.y);
        def.angle = angle;
    } else {
        Log::Error("Rigidbody2D on '" + body.GetGameObject().Name +
                   "': its position is not finite; the body starts at the origin");
    }
    def.userData.pointer = reinterpret_cast<uintptr_t>(&body);
    body._body = _world->CreateBody(&def);
    body._world = this;
    body._syncedX = def.position.x;
    body._syncedY = def.position.y;
    body._syncedAngle = def.angle;
    body._syncedVersion = t.Version();
    for (const Rigidbody2D* other : _bodies) {
        _isAnyObjectBodiedTwice =
            _isAnyObjectBodiedTwice || &other->GetGameObject() == &body.GetGameObject();
    }
    InsertById(_bodies, &body);
    body.ApplySettings();
    UpdateContinuous();
    RefreshAttachments();
}

void PhysicsWorld::RemoveBody(Rigidbody2D& body, bool bReattach) {
    if (!body._body) {
        EraseItem(_bodies, &body);
        return;
    }
    // Its colliders leave it: their overlaps end for everyone who heard them begin (the body's
    // object too), and begin again wherever the colliders are attached next.
    for (Collider2D* collider : _colliders) {
        if (collider->_attached == &body) {
            EndPairsOf(*collider);
            Detach(*collider);
        }
    }
    _world->DestroyBody(body._body);
    body._body = nullptr;
    body._world = nullptr;
    EraseItem(_bodies, &body);
    UpdateContinuous();
    if (bReattach) {
        RefreshAttachments();
    }
}

void PhysicsWorld::AddCollider(Collider2D& collider) {
    collider._world = this;
    InsertById(_colliders, &collider);
    if (!collider._fixture && !IsLeaving(collider)) {
        Attach(collider);
    }
}

void PhysicsWorld::RemoveCollider(Collider2D& collider, bool bQuiet) {
    if (bQuiet) {
        ErasePairsOf(collider);
    } else {
        EndPairsOf(collider);
    }
    Detach(collider);
    EraseItem(_colliders, &collider);
    collider._world = nullptr;
}

void PhysicsWorld::EndPairsOf(Collider2D& collider) {
    // The receivers are named now, while the collider is still attached where it was.
    for (const Pair& pair : _pairs) {
        if (!pair.IsEnterDelivered || pair.IsEnded ||
            (pair.ColliderA != &collider && pair.ColliderB != &collider)) {
            continue;
        }
        Event exit;
        exit.Kind = EventKind::TriggerExit;
        exit.IdA = pair.A;
        exit.IdB = pair.B;
        exit.Sides = std::make_unique<EventSides>(pair.ColliderA, pair.ColliderB,
                                                  BodyObjectOf(*pair.ColliderA),
                                                  BodyObjectOf(*pair.ColliderB));
        _pendingExits.push_back(std::move(exit));
    }
    ErasePairsOf(collider);
}

void PhysicsWorld::RebuildCollider(Collider2D& collider) {
    if (collider._world != this) {
        return;
    }
    Detach(collider);
    Attach(collider);
}

void PhysicsWorld::DeliverExitsNow(Collider2D& collider) {
    const std::uint64_t id = collider.InstanceId();
    std::vector<Event> mine;
    auto keep = std::stable_partition(_pendingExits.begin(), _pendingExits.end(),
                                      [id](const Event& e) { return e.IdA != id && e.IdB != id; });
    std::move(keep, _pendingExits.end(), std::back_inserter(mine));
    _pendingExits.erase(keep, _pendingExits.end());
    if (Component::IsSceneUnloading()) {
        return;
    }
    for (const Event& e : mine) {
        Deliver(e);
    }
}

void PhysicsWorld::AddEffector(AreaEffector2D& effector) {
    InsertById(_effectors, &effector);
}

void PhysicsWorld::RemoveEffector(AreaEffector2D& effector) {
    EraseItem(_effectors, &effector);
}

// ---- fixtures -----------------------------------------------------------------

Rigidbody2D* PhysicsWorld::FindBodyFor(const Collider2D& collider) const {
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        for (const auto& component : t->GetGameObject().Components()) {
            auto* body = component->As<Rigidbody2D>();
            if (body && body->_body && body->_world == this) {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider2D& collider) {
    Transform& t = collider.GetTransform();
    Rigidbody2D* owner = FindBodyFor(collider);
    b2Body* body = nullptr;
    Affine2D bodyFrame;
    if (owner) {
        const Transform& bt = owner->GetTransform();
        bodyFrame = Affine2D::TRS(bt.Position().XY(), bt.Rotation(), Vector2::One());
        body = owner->_body;
    } else {
        Vector2 p = t.Position().XY();
        float degrees = t.Rotation();
        if (!IsFinite(p) || !std::isfinite(degrees)) {
            Log::Error("Collider2D on '" + collider.GetGameObject().Name +
                       "': its position is not finite; placed at the origin");
            p = {};
            degrees = 0.0f;
        }
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = degrees * Mathf::DEG_TO_RAD;
        body = _world->CreateBody(&def);
        collider._ownStaticBody = body;
        bodyFrame = Affine2D::TRS(p, degrees, Vector2::One());
    }
    collider._builtShapeFrame = bodyFrame.Inverse() * t.LocalToWorld();
    const std::unique_ptr<b2Shape> shape = collider.MakeShape(collider._builtShapeFrame);
    b2FixtureDef def;
    def.shape = shape.get();
    def.isSensor = collider._isTrigger;
    // Triggers weigh nothing and never pair inside Box2D: their overlaps are found here.
    def.density = collider._isTrigger ? 0.0f : collider._density;
    def.friction = collider._friction;
    def.restitution = collider._bounciness;
    if (collider._isTrigger) {
        def.filter.categoryBits = 0;
        def.filter.maskBits = 0;
    }
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider._fixture = body->CreateFixture(&def);
    ++_fixtureGeneration;
    collider._attached = owner;
    ++_attachSerial;
    collider._builtLayer = ValidLayer(collider.GetGameObject().Layer);
    collider._builtScale = t.LossyScale();
    const bool isOnChild = owner && &owner->GetGameObject() != &collider.GetGameObject();
    collider._builtVersion =
        isOnChild ? t.Version() - owner->GetTransform().Version() : t.Version();
    if (owner) {
        owner->ApplyMass();
    }
}

namespace {
// Bodies resting on a fixture would sleep on in mid-air once it is gone.
void WakeBodiesTouching(b2Fixture* fixture) {
    for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
        b2Contact* c = edge->contact;
        if (c->GetFixtureA() == fixture || c->GetFixtureB() == fixture) {
            edge->other->SetAwake(true);
        }
    }
}
} // namespace

void PhysicsWorld::Detach(Collider2D& collider) {
    Rigidbody2D* owner = collider._attached;
    if (collider._fixture) {
        WakeBodiesTouching(collider._fixture);
        collider._fixture->GetBody()->DestroyFixture(collider._fixture);
        collider._fixture = nullptr;
        ++_fixtureGeneration;
        // Its box leaves the sweep's list when the list is next made (the collider may be
        // gone by then, so the box is marked now).
        for (SweepBox& box : _sweep) {
            if (box.Collider == &collider) {
                box.Collider = nullptr;
            }
        }
    }
    if (collider._ownStaticBody) {
        _world->DestroyBody(collider._ownStaticBody);
        collider._ownStaticBody = nullptr;
    }
    collider._attached = nullptr;
    if (owner && owner->_body) {
        owner->ApplyMass();
    }
}

void PhysicsWorld::RefreshAttachments() {
    for (Collider2D* collider : _colliders) {
        if (IsLeaving(*collider)) {
            continue; // about to be removed
        }
        Rigidbody2D* owner = FindBodyFor(*collider);
        if (!collider->_fixture) {
            Attach(*collider);
        } else if (owner != collider->_attached) {
            // Changing bodies changes who hears: overlaps end here and begin again.
            EndPairsOf(*collider);
            Detach(*collider);
            Attach(*collider);
        }
    }
}

bool PhysicsWorld::MoveOwnStaticBody(Collider2D& collider) {
    const Transform& t = collider.GetTransform();
    collider._builtVersion = t.Version();
    const Vector2 p = t.Position().XY();
    const float degrees = t.Rotation();
    if (!IsFinite(p) || !std::isfinite(degrees)) {
        Log::Error("Collider2D on '" + collider.GetGameObject().Name +
                   "': ignored a move to a position that is not finite");
        return true;
    }
    const Affine2D localToBody =
        Affine2D::TRS(p, degrees, Vector2::One()).Inverse() * t.LocalToWorld();
    if (!IsSameShapeFrame(localToBody, collider._builtShapeFrame)) {
        return false; // scaled or skewed: the shape itself changed
    }
    // Moving the body keeps its contacts; rebuilding it would begin them all again.
    collider._ownStaticBody->SetTransform({p.x, p.y}, degrees * Mathf::DEG_TO_RAD);
    WakeBodiesTouching(collider._fixture);
    return true;
}

// ---- the step -----------------------------------------------------------------

void PhysicsWorld::OnFixedStep() {
    Step(static_cast<float>(Clock::FIXED_DELTA_TIME));
}

void PhysicsWorld::OnSceneUnloaded() {
    if (_isDispatching) {
        for (Pair& pair : _pairs) {
            pair.IsEnded = true; // removed when the dispatch ends
        }
        _isAnyPairEnded = true;
    } else {
        _pairs.clear();
    }
    _pendingExits.clear();
    _events.clear();
    _collisions.clear();
}

void PhysicsWorld::Step(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds) || _isDispatching) {
        return;
    }
    const bool isAnyBodyCarried = SyncTransformsToBodies();
    SyncColliders();
    ApplyEffectors();
    _callbacks->Buffer.clear();
    _world->Step(seconds, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    WriteBodiesToTransforms();
    if (isAnyBodyCarried) {
        SyncTransformsToBodies(); // bodies carried by a parent that just moved
    }
    DiffTriggerPairs(FindTriggerPairs());
    QueueCollisions();
    Dispatch();
}

bool PhysicsWorld::SyncTransformsToBodies() {
    bool isAnyCarried = _isAnyObjectBodiedTwice;
    for (Rigidbody2D* body : _bodies) {
        Transform& t = body->GetTransform();
        isAnyCarried = isAnyCarried || t.Parent() != nullptr;
        const unsigned version = t.Version();
        if (version == body->_syncedVersion) {
            continue;
        }
        body->_syncedVersion = version;
        const Vector3 p = t.Position();
        const float angle = t.Rotation() * Mathf::DEG_TO_RAD;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
            Log::Error("Rigidbody2D on '" + body->GetGameObject().Name +
                       "': ignored a move to a position that is not finite");
            continue;
        }
        body->_body->SetTransform({p.x, p.y}, angle);
        if (body->_body->GetType() != b2_staticBody) {
            body->_body->SetAwake(true);
        }
        body->_syncedX = p.x;
        body->_syncedY = p.y;
        body->_syncedAngle = angle;
    }
    return isAnyCarried;
}

void PhysicsWorld::SyncColliders() {
    for (Collider2D* collider : _colliders) {
        if (IsLeaving(*collider)) {
            // Handed to Destroy (itself, its object or an ancestor): it goes at the end of the
            // frame and touches nothing until then.
            if (collider->_fixture) {
                EndPairsOf(*collider);
                Detach(*collider);
            }
            continue;
        }
        if (!collider->_fixture) {
            Attach(*collider); // taken out of a doomed parent in time
            continue;
        }
        const Transform& t = collider->GetTransform();
        const Rigidbody2D* owner = collider->_attached;
        bool isStale = false;
        if (!owner) {
            // Moved, turned or re-parented: its own body follows, unless the shape changed.
            isStale = t.Version() != collider->_builtVersion && !MoveOwnStaticBody(*collider);
        } else if (&owner->GetGameObject() == &collider->GetGameObject()) {
            isStale = t.LossyScale() != collider->_builtScale;
        } else {
            const Transform::ChainReading chain = t.ReadChainBelow(owner->GetTransform());
            isStale = chain.VersionBelow != collider->_builtVersion ||
                      chain.LossyScale != collider->_builtScale;
        }
        if (isStale) {
            RebuildInPlace(*collider);
            continue;
        }
        const int layer = ValidLayer(collider->GetGameObject().Layer);
        if (layer != collider->_builtLayer) {
            collider->_builtLayer = layer;
            collider->_fixture->Refilter();
            NoteSweepPropsChanged();
        }
    }
}

// A child collider moved on its body, or scaled, is built again every few steps: it stays
// where it was in the sweep's list instead of the list being remade, and while it stays with
// the same body, the bodies of its pairs stand.
void PhysicsWorld::RebuildInPlace(Collider2D& collider) {
    const Rigidbody2D* before = collider._attached;
    const std::uint64_t attachSerial = _attachSerial;
    const bool isSweepCurrent = _sweepGeneration == _fixtureGeneration;
    const auto box = std::find_if(_sweep.begin(), _sweep.end(), [&collider](const SweepBox& b) {
        return b.Collider == &collider;
    });
    Detach(collider);
    Attach(collider);
    if (collider._attached == before) {
        _attachSerial = attachSerial;
    }
    if (isSweepCurrent && box != _sweep.end() && collider._fixture) {
        SweepBounds& bounds = _sweepBounds[static_cast<size_t>(box - _sweep.begin())];
        box->Collider = &collider;
        bounds.Body = collider._fixture->GetBody();
        box->Kept.HasPose = false; // a new fixture: its shape is read again
        _sweepGeneration = _fixtureGeneration;
        const auto props = [](const SweepBounds& b) {
            return std::tuple(b.Layer, b.Mask, b.Sides);
        };
        const auto before = props(bounds);
        SetSweepProps(*box, bounds);
        if (props(bounds) != before) {
            NoteSweepPropsChanged();
        }
    }
}

void PhysicsWorld::ApplyEffectors() {
    std::vector<b2Body*> pushed;
    for (AreaEffector2D* effector : _effectors) {
        if (!effector->IsActiveAndEnabled() || effector->GetGameObject().IsDestroying()) {
            continue;
        }
        const Vector2 force = effector->ForceVector();
        if (force == Vector2::Zero() || !IsFinite(force)) {
            continue;
        }
        const int layer = effector->GetGameObject().Layer;
        pushed.clear();
        for (Collider2D* area : effector->GetGameObject().GetComponents<Collider2D>()) {
            if (!area->_fixture || !area->_isTrigger) {
                continue;
            }
            for (const Pair& pair : _pairs) {
                if (pair.IsEnded) {
                    continue;
                }
                Collider2D* other = pair.ColliderA == area   ? pair.ColliderB
                                    : pair.ColliderB == area ? pair.ColliderA
                                                             : nullptr;
                Rigidbody2D* body = other ? other->_attached : nullptr;
                if (!body || !body->_body || body->_body->GetType() != b2_dynamicBody ||
                    !LayersCollide(layer, body->GetGameObject().Layer) ||
                    std::find(pushed.begin(), pushed.end(), body->_body) != pushed.end()) {
                    continue;
                }
                pushed.push_back(body->_body);
                body->_body->ApplyForceToCenter({force.x, force.y}, true);
            }
        }
    }
}

void PhysicsWorld::WriteBodiesToTransforms() {
    for (Rigidbody2D* body : _bodies) {
        const b2Body* b = body->_body;
        if (b->GetType() == b2_staticBody || !b->IsAwake()) {
            continue;
        }
        const b2Vec2 p = b->GetPosition();
        const float angle = b->GetAngle();
        if (p.x == body->_syncedX && p.y == body->_syncedY && angle == body->_syncedAngle) {
            continue;
        }
        Transform& t = body->GetTransform();
        t.SetPosition({p.x, p.y, t.Position().z});
        if (angle != body->_syncedAngle) {
            t.SetRotation(angle * Mathf::RAD_TO_DEG);
        }
        body->_syncedX = p.x;
        body->_syncedY = p.y;
        body->_syncedAngle = angle;
        body->_syncedVersion = t.Version();
    }
}

// ---- triggers -----------------------------------------------------------------

namespace {
// Wider than any rounding in Box2D's overlap test, so the sweep below never drops a pair that
// test would accept: it only spares the test pairs that are plainly apart.
constexpr float SWEEP_MARGIN = 0.01f;
// Upright boxes and circles whose answer is plain by more than this are answered without
// Box2D's test; closer calls still go to it, so every answer is the one it would give.
constexpr float PLAIN_MARGIN = 0.001f;

enum class EPlain { Overlap, Apart, Unsure };

// The shape in its body's frame when it is a box with sides along the frame's axes (its core:
// the box without its rounding skin) or a circle (its centre), with the skin or radius.
void DescribeLocalShape(const b2Fixture& fixture, SweepShape& out) {
    const b2Shape* shape = fixture.GetShape();
    out.Kind = SweepShape::EKind::Other;
    if (shape->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        out.Kind = SweepShape::EKind::Circle;
        out.MinX = out.MaxX = circle->m_p.x;
        out.MinY = out.MaxY = circle->m_p.y;
        out.Radius = circle->m_radius;
    } else if (shape->GetType() == b2Shape::e_polygon) {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        if (polygon->m_count == 4) {
            float minX = polygon->m_vertices[0].x;
            float maxX = minX;
            float minY = polygon->m_vertices[0].y;
            float maxY = minY;
            for (int i = 1; i < 4; ++i) {
                minX = std::min(minX, polygon->m_vertices[i].x);
                maxX = std::max(maxX, polygon->m_vertices[i].x);
                minY = std::min(minY, polygon->m_vertices[i].y);
                maxY = std::max(maxY, polygon->m_vertices[i].y);
            }
            bool isUpright = true;
            for (int i = 0; i < 4; ++i) {
                const b2Vec2 v = polygon->m_vertices[i];
                isUpright =
                    isUpright && (v.x == minX || v.x == maxX) && (v.y == minY || v.y == maxY);
            }
            if (isUpright && minX < maxX && minY < maxY) {
                out.Kind = SweepShape::EKind::Box;
                out.MinX = minX;
                out.MaxX = maxX;
                out.MinY = minY;
                out.MaxY = maxY;
                out.Radius = polygon->m_radius;
            }
        }
    }
}

// The shape in world space when it is an upright box or a circle: its core (the box without
// its rounding skin, or the centre) and the skin or radius Box2D adds around the core. A box
// is upright only while its body is not turned.
void DescribeShape(const b2Fixture& fixture, const SweepShape& local, SweepShape& out,
                   b2AABB& box) {
    const b2Transform& xf = fixture.GetBody()->GetTransform();
    out.Kind = SweepShape::EKind::Other;
    if (local.Kind == SweepShape::EKind::Circle) {
        const b2Vec2 c = b2Mul(xf, b2Vec2(local.MinX, local.MinY));
        out.Kind = SweepShape::EKind::Circle;
        out.MinX = out.MaxX = c.x;
        out.MinY = out.MaxY = c.y;
        out.Radius = local.Radius;
    } else if (local.Kind == SweepShape::EKind::Box && xf.q.s == 0.0f && xf.q.c == 1.0f) {
        out.Kind = SweepShape::EKind::Box;
        out.MinX = local.MinX + xf.p.x;
        out.MaxX = local.MaxX + xf.p.x;
        out.MinY = local.MinY + xf.p.y;
        out.MaxY = local.MaxY + xf.p.y;
        out.Radius = local.Radius;
    }
    if (out.Kind == SweepShape::EKind::Other) {
        fixture.GetShape()->ComputeAABB(&box, xf, 0);
    } else {
        box.lowerBound = {out.MinX - out.Radius, out.MinY - out.Radius};
        box.upperBound = {out.MaxX + out.Radius, out.MaxY + out.Radius};
    }
}

// Upright boxes and circles, by the distance between their cores against their skins.
[[gnu::always_inline]] inline EPlain PlainAnswer(const SweepShape& a, const SweepShape& b) {
    using EKind = SweepShape::EKind;
    if (a.Kind == EKind::Other || b.Kind == EKind::Other) {
        return EPlain::Unsure;
    }
    // Cores are boxes (a circle's is a point): the gap between them along each axis.
    const float gapX = std::max(a.MinX - b.MaxX, b.MinX - a.MaxX);
    const float gapY = std::max(a.MinY - b.MaxY, b.MinY - a.MaxY);
    const float reach = a.Radius + b.Radius;
    if (gapX < -PLAIN_MARGIN && gapY < -PLAIN_MARGIN) {
        return EPlain::Overlap; // the cores overlap
    }
    const float dx = std::max(gapX, 0.0f);
    const float dy = std::max(gapY, 0.0f);
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance > reach + PLAIN_MARGIN) {
        return EPlain::Apart;
    }
    if (distance < reach - PLAIN_MARGIN) {
        return EPlain::Overlap;
    }
    return EPlain::Unsure;
}

} // namespace

void PhysicsWorld::RebuildSweep() {
    // Fixtures come and go every few steps (candies, bites, sacks): the colliders still there
    // keep their places, so the list stays nearly sorted. Every fixture that goes is destroyed
    // by Detach, which takes its box out, so the boxes left still have the fixture (and the
    // body) they were made with.
    const std::uint64_t stamp = ++g_sweepStamps;
    size_t kept = 0;
    for (size_t k = 0; k < _sweep.size(); ++k) {
        const SweepBox& box = _sweep[k];
        if (!box.Collider) {
            continue;
        }
        box.Collider->_sweepStamp = stamp;
        if (kept != k) {
            _sweep[kept] = box;
            _sweepBounds[kept] = _sweepBounds[k];
        }
        ++kept;
    }
    _sweep.resize(kept);
    _sweepBounds.resize(kept);
    _ranked.clear();
    for (Collider2D* collider : _colliders) {
        if (collider->_fixture) {
            collider->_sweepRank = static_cast<std::uint32_t>(_ranked.size());
            _ranked.push_back(collider); // the colliders are in id order
        }
        if (collider->_fixture && collider->_sweepStamp != stamp) {
            SweepBox& box = _sweep.emplace_back();
            box.Collider = collider;
            box.Id = collider->InstanceId();
            // A fixture keeps its body.
            _sweepBounds.emplace_back().Body = collider->_fixture->GetBody();
            collider->_sweepStamp = stamp;
        }
    }
    // Ends every walk along the list: no left is at or before a NaN.
    _sweepBounds.emplace_back().MinX = std::numeric_limits<float>::quiet_NaN();
    _sweepGeneration = _fixtureGeneration;
    NoteSweepPropsChanged(); // the new boxes have none yet
}

void PhysicsWorld::SetSweepProps(const SweepBox& box, SweepBounds& bounds) const {
    const Collider2D& collider = *box.Collider;
    bounds.Layer = static_cast<std::uint8_t>(collider._builtLayer);
    bounds.Mask = _layerMask[bounds.Layer];
    bounds.Sides =
        static_cast<std::uint8_t>((collider._isTrigger ? SIDE_TRIGGER : 0) |
                                  (bounds.Body->GetType() != b2_staticBody ? SIDE_MOVING : 0));
}

// Each pair is tested once, from the box that comes first in the sweep.
// Their bounds meet and they may meet: whether their shapes do.
inline void PhysicsWorld::TestSweptPair(const SweepBox& first, std::uint8_t firstSides,
                                        const SweepBox& second, std::uint8_t secondSides,
                                        std::vector<FoundPair>& out) {
    const bool isAFirst = first.Id < second.Id;
    const EPlain plain = PlainAnswer(first.Kept.Shape, second.Kept.Shape);
    if (plain == EPlain::Unsure) {
        // The trigger asks; of two triggers, the older one.
        const bool isFirstAsking =
            (firstSides & SIDE_TRIGGER) && (!(secondSides & SIDE_TRIGGER) || isAFirst);
        const b2Fixture* trigger = (isFirstAsking ? first : second).Collider->_fixture;
        const b2Fixture* other = (isFirstAsking ? second : first).Collider->_fixture;
        if (!b2TestOverlap(trigger->GetShape(), 0, other->GetShape(), 0,
                           trigger->GetBody()->GetTransform(), other->GetBody()->GetTransform())) {
            return;
        }
    } else if (plain == EPlain::Apart) {
        return;
    }
    const SweepBox& a = isAFirst ? first : second;
    const SweepBox& b = isAFirst ? second : first;
    out.push_back({a.Id, b.Id, a.Collider, b.Collider});
}

const std::vector<PhysicsWorld::FoundPair>& PhysicsWorld::FindTriggerPairs() {
    std::vector<FoundPair>& out = _found;
    out.clear();
    // Every collider's box, swept along x: the street is long and flat, so only neighbours
    // along it are tested, and only pairs with a trigger. The colliders stay in last step's
    // order until fixtures come or go, so sorting them again is a short insertion sort.
    if (_sweepGeneration != _fixtureGeneration) {
        RebuildSweep();
    }
    // Read once: as far as the compiler knows, writing a shape below could move the lists.
    SweepBox* const allBoxes = _sweep.data();
    SweepBounds* const allBounds = _sweepBounds.data();
    const size_t boxCount = _sweep.size();
    // Whether some box's left is now before the one in front of it (those in front are up to
    // date when a box is looked at); only then does the list need sorting again.
    bool isOutOfOrder = false;
    float previousMinX = -std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < boxCount; ++k) {
        SweepBox& box = allBoxes[k];
        SweepBounds& bounds = allBounds[k];
        SweepEntry& kept = box.Kept;
        const b2Body& body = *bounds.Body;
        const b2Transform& pose = body.GetTransform();
        // Compared by its bits: the same bits give the same shape, and other bits that are
        // equal numbers (zeros of either sign) only work out the same shape again.
        if (!kept.HasPose || std::memcmp(kept.Pose.data(), &pose, sizeof(kept.Pose)) != 0) {
            const b2Fixture& fixture = *box.Collider->_fixture;
            if (!kept.HasPose) {
                DescribeLocalShape(fixture, kept.Local); // fixed with its fixture
            }
            b2AABB aabb;
            DescribeShape(fixture, kept.Local, kept.Shape, aabb);
            bounds.MinX = aabb.lowerBound.x - SWEEP_MARGIN;
            bounds.MaxX = aabb.upperBound.x + SWEEP_MARGIN;
            bounds.MinY = aabb.lowerBound.y - SWEEP_MARGIN;
            bounds.MaxY = aabb.upperBound.y + SWEEP_MARGIN;
            kept.HasPose = true;
            std::memcpy(kept.Pose.data(), &pose, sizeof(kept.Pose));
        }
        isOutOfOrder |= previousMinX > bounds.MinX;
        previousMinX = bounds.MinX;
    }
    // Layers, the matrix and body types change without a new fixture; each change is noted.
    if (_sweepPropsSeen != _sweepPropsSerial) {
        _sweepPropsSeen = _sweepPropsSerial;
        _sweepHasTrigger = false;
        for (size_t k = 0; k < _sweep.size(); ++k) {
            SetSweepProps(_sweep[k], _sweepBounds[k]);
            _sweepHasTrigger = _sweepHasTrigger || (_sweepBounds[k].Sides & SIDE_TRIGGER);
        }
    }
    if (!_sweepHasTrigger) {
        return NoteFound();
    }
    SweepBox* const boxes = _sweep.data();
    SweepBounds* const bounds = _sweepBounds.data();
    const size_t count = _sweep.size();
    for (size_t i = 1; isOutOfOrder && i < count; ++i) {
        if (!(bounds[i - 1].MinX > bounds[i].MinX)) {
            continue;
        }
        const SweepBox moving = boxes[i];
        const SweepBounds movingBounds = bounds[i];
        size_t j = i;
        for (; j > 0 && bounds[j - 1].MinX > movingBounds.MinX; --j) {
            boxes[j] = boxes[j - 1];
            bounds[j] = bounds[j - 1];
        }
        boxes[j] = moving;
        bounds[j] = movingBounds;
    }
    constexpr std::uint8_t BOTH_SIDES = SIDE_TRIGGER | SIDE_MOVING;
    for (size_t i = 0; i < count; ++i) {
        // A copy, so it stays in registers while pairs are added.
        const SweepBounds first = bounds[i];
        // The list's last bounds are past every box's (see RebuildSweep).
        for (const SweepBounds* next = &bounds[i + 1]; next->MinX <= first.MaxX; ++next) {
            const SweepBounds& second = *next;
            // The layer matrix is symmetric, so either side may ask it.
            if (!((first.Mask >> second.Layer) & 1u) ||
                ((first.Sides | second.Sides) & BOTH_SIDES) != BOTH_SIDES ||
                first.Body == second.Body || second.MinY > first.MaxY || first.MinY > second.MaxY) {
                continue;
            }
            TestSweptPair(boxes[i], first.Sides, boxes[next - bounds], second.Sides, out);
        }
    }
    return NoteFound();
}

// The sweep's order rarely changes from one step to the next, and with it the order the
// overlaps are found in: the same list in the same order sorts as it did last step.
const std::vector<PhysicsWorld::FoundPair>& PhysicsWorld::NoteFound() {
    const auto sameIds = [](const FoundPair& x, const FoundPair& y) {
        return x.A == y.A && x.B == y.B;
    };
    if (_found.size() == _lastFound.size() &&
        std::equal(_found.begin(), _found.end(), _lastFound.begin(), sameIds)) {
        return _lastSorted;
    }
    _lastFound.swap(_found);
    if (!SortFoundByRanks()) {
        _lastSorted.assign(_lastFound.begin(), _lastFound.end());
        std::sort(_lastSorted.begin(), _lastSorted.end());
    }
    return _lastSorted;
}

// Ranks follow ids, so reading the bits of rank pairs in order reads the overlaps in the order
// of their ids. False (and nothing sorted) for a list too long for the bits, or when some
// collider is not where its rank says: then they are sorted the usual way.
bool PhysicsWorld::SortFoundByRanks() {
    constexpr size_t MOST_RANKED = 128; // two kilobytes of bits
    const size_t count = _ranked.size();
    if (count > MOST_RANKED) {
        return false;
    }
    const size_t words = (count * count + 63) / 64;
    _rankPairBits.assign(words, 0);
    for (const FoundPair& pair : _lastFound) {
        const size_t a = pair.ColliderA->_sweepRank;
        const size_t b = pair.ColliderB->_sweepRank;
        if (a >= count || b >= count || _ranked[a] != pair.ColliderA ||
            _ranked[b] != pair.ColliderB) {
            return false;
        }
        const size_t bit = a * count + b;
        _rankPairBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    // There are no more bits than overlaps (one found twice would have one bit).
    _lastSorted.resize(_lastFound.size());
    FoundPair* next = _lastSorted.data();
    for (size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = _rankPairBits[w]; bits != 0; bits &= bits - 1) {
            const size_t bit = w * 64 + static_cast<size_t>(std::countr_zero(bits));
            Collider2D* a = _ranked[bit / count];
            Collider2D* b = _ranked[bit % count];
            *next++ = {a->InstanceId(), b->InstanceId(), a, b};
        }
    }
    return next == _lastSorted.data() + _lastSorted.size();
}

void PhysicsWorld::DiffTriggerPairs(const std::vector<FoundPair>& current) {
    const auto pairEvent = [this](EventKind kind, const Pair& pair, size_t index) {
        Event& e = _events.emplace_back();
        e.Kind = kind;
        e.IdA = pair.A;
        e.IdB = pair.B;
        e.Pair = index;
    };
    // The body each side moves with, as now (it only changes when the pair ends anyway).
    const auto refreshBodies = [](Pair& pair) {
        for (auto [collider, body] :
             {std::pair{pair.ColliderA, &pair.BodyA}, std::pair{pair.ColliderB, &pair.BodyB}}) {
            const Rigidbody2D* rb = collider->GetAttachedRigidbody();
            GameObject* object = rb && &rb->GetGameObject() != &collider->GetGameObject()
                                     ? &rb->GetGameObject()
                                     : nullptr;
            if (body->Get() != object) {
                body->Reset(object);
            }
        }
    };
    // A collider's body changes only when it is attached again (a child moved under another
    // body keeps its overlaps), so the bodies of pairs that stay are looked at again only then.
    const bool isEveryBodyCurrent = _pairBodiesSerial == _attachSerial;
    _pairBodiesSerial = _attachSerial;
    // Most steps find the same overlaps as the last: they all stay, where they are.
    const auto sameIds = [](const FoundPair& found, const Pair& pair) {
        return found.A == pair.A && found.B == pair.B;
    };
    if (current.size() == _pairs.size() &&
        std::equal(current.begin(), current.end(), _pairs.begin(), sameIds)) {
        // Made in one go, then written: one size check for all of them.
        const size_t first = _events.size();
        _events.resize(first + _pairs.size());
        Event* const events = _events.data() + first;
        for (size_t k = 0; k < _pairs.size(); ++k) {
            Pair& kept = _pairs[k];
            if (!isEveryBodyCurrent) {
                refreshBodies(kept);
            }
            Event& e = events[k];
            e.Kind = kept.IsEnterDelivered ? EventKind::TriggerStay : EventKind::TriggerEnter;
            e.IdA = kept.A;
            e.IdB = kept.B;
            e.Pair = k;
        }
        return;
    }
    // Otherwise the events go out in the merged order, with the index each pair will have;
    // pairs that stay are not moved to a new list, only shifted where pairs end or begin.
    _mergedPairs.clear(); // the pairs that begin
    bool isAnyGone = false;
    size_t i = 0;
    size_t j = 0;
    size_t k = 0;
    while (i < _pairs.size() || j < current.size()) {
        if (j == current.size() || (i < _pairs.size() && current[j].IsAfter(_pairs[i]))) {
            Pair& gone = _pairs[i];
            if (gone.IsEnterDelivered) {
                refreshBodies(gone);
                Event e;
                e.Kind = EventKind::TriggerExit;
                e.IdA = gone.A;
                e.IdB = gone.B;
                e.Sides =
                    std::make_unique<EventSides>(std::move(gone.HandleA), std::move(gone.HandleB),
                                                 std::move(gone.BodyA), std::move(gone.BodyB));
                _events.push_back(std::move(e));
            }
            gone.IsEnded = true; // no pair is ended between dispatches: it marks those to go
            isAnyGone = true;
            ++i;
        } else if (i == _pairs.size() || current[j].IsBefore(_pairs[i])) {
            Pair& begun = _mergedPairs.emplace_back();
            begun.A = current[j].A;
            begun.B = current[j].B;
            begun.ColliderA = current[j].ColliderA;
            begun.ColliderB = current[j].ColliderB;
            begun.HandleA.Reset(begun.ColliderA);
            begun.HandleB.Reset(begun.ColliderB);
            begun.BodyA = BodyObjectOf(*begun.ColliderA);
            begun.BodyB = BodyObjectOf(*begun.ColliderB);
            pairEvent(EventKind::TriggerEnter, begun, k++);
            ++j;
        } else {
            Pair& kept = _pairs[i];
            if (!isEveryBodyCurrent) {
                refreshBodies(kept);
            }
            pairEvent(kept.IsEnterDelivered ? EventKind::TriggerStay : EventKind::TriggerEnter,
                      kept, k++);
            ++i;
            ++j;
        }
    }
    if (isAnyGone) {
        std::erase_if(_pairs, [](const Pair& p) { return p.IsEnded; });
    }
    // The pairs that begin go in from the back, so only those after the first of them move.
    size_t from = _pairs.size();
    size_t left = _mergedPairs.size();
    _pairs.resize(from + left);
    for (size_t to = _pairs.size(); left > 0;) {
        if (from > 0 && _mergedPairs[left - 1] < _pairs[from - 1]) {
            _pairs[--to] = std::move(_pairs[--from]);
        } else {
            _pairs[--to] = std::move(_mergedPairs[--left]);
        }
    }
}

void PhysicsWorld::QueueCollisions() {
    _collisions.swap(_callbacks->Buffer);
    _callbacks->Buffer.clear();
    for (size_t i = 0; i < _collisions.size(); ++i) {
        const CollisionRecord& record = _collisions[i];
        Event e;
        e.Kind = EventKind::CollisionEnter;
        e.IdA = record.A->InstanceId();
        e.IdB = record.B->InstanceId();
        e.Sides = std::make_unique<EventSides>(record.A, record.B, BodyObjectOf(*record.A),
                                               BodyObjectOf(*record.B));
        e.Collision = i;
        _events.push_back(std::move(e));
    }
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(std::uint64_t a, std::uint64_t b) {
    Pair key;
    key.A = std::min(a, b);
    key.B = std::max(a, b);
    auto it = std::lower_bound(_pairs.begin(), _pairs.end(), key);
    return (it != _pairs.end() && it->A == key.A && it->B == key.B && !it->IsEnded) ? &*it
                                                                                    : nullptr;
}

const PhysicsWorld::Pair* PhysicsWorld::FindPair(std::uint64_t a, std::uint64_t b) const {
    return const_cast<PhysicsWorld*>(this)->FindPair(a, b);
}

bool PhysicsWorld::IsOverlapping(const Collider2D& a, const Collider2D& b) const {
    return FindPair(a.InstanceId(), b.InstanceId()) != nullptr;
}

void PhysicsWorld::ErasePairsOf(const Collider2D& collider) {
    const auto isOfCollider = [&collider](const Pair& p) {
        return p.ColliderA == &collider || p.ColliderB == &collider;
    };
    if (_isDispatching) {
        for (Pair& pair : _pairs) {
            pair.IsEnded = pair.IsEnded || isOfCollider(pair);
        }
        _isAnyPairEnded = true;
        return;
    }
    std::erase_if(_pairs, isOfCollider);
}

// ---- dispatch -----------------------------------------------------------------

template <PhysicsWorld::EventKind Kind>
void PhysicsWorld::DeliverToObject(GameObject& target, Collider2D& other,
                                   const Handle<Collider2D>& otherAlive,
                                   const Collision2D* collision) {
    constexpr Component::ECallbacks callback = CallbackOf(Kind);
    const auto& components = target.Components();
    const size_t count = components.size();
    for (size_t i = target.ContactlessComponents(); i < count && i < components.size(); ++i) {
        Component& c = *components[i];
        // Components that do not handle the event are passed over whatever happened.
        if (!c.Calls(callback)) {
            continue;
        }
        // Also what keeps a target that cannot receive from hearing anything.
        if (!CanReceive(&target) || !otherAlive) {
            break;
        }
        if constexpr (Kind == EventKind::TriggerStay) {
            if (!IsTag(other.GetGameObject(), c.StayTag())) {
                continue;
            }
        }
        if constexpr (Kind == EventKind::TriggerEnter) {
            c.OnTriggerEnter2D(other);
        } else if constexpr (Kind == EventKind::TriggerStay) {
            c.OnTriggerStay2D(other);
        } else if constexpr (Kind == EventKind::TriggerExit) {
            c.OnTriggerExit2D(other);
        } else {
            c.OnCollisionEnter2D(*collision);
        }
    }
}

// Most stays reach only objects where no component handles them (the street's posts and walls
// overlap triggers every step, and so do the detection boxes of characters, whose body's object
// hears them): those are passed over here, without a call.
// Most of the stays that do reach a listening object are from an object whose tag its
// listeners do not wait for (characters and mouths staying on the ground): those are passed
// over here too. An object passed over hears nothing, so it counts as not having heard it.
template <PhysicsWorld::EventKind Kind>
inline bool PhysicsWorld::DeliverTo(GameObject& receiver, GameObject* bodyObject, Collider2D& other,
                                    const Handle<Collider2D>& otherAlive,
                                    const Collision2D* collision) {
    constexpr Component::ECallbacks callback = CallbackOf(Kind);
    bool isHeard = false;
    // The other is alive until some object heard it.
    if ((receiver.ComponentCallbacks() & callback) != 0 &&
        (Kind != EventKind::TriggerStay || MayHearStay(receiver, &other))) {
        isHeard = true;
        DeliverToObject<Kind>(receiver, other, otherAlive, collision);
    }
    // Read after the first object heard it: its components may give this one new ones.
    if (bodyObject && (bodyObject->ComponentCallbacks() & callback) != 0 &&
        (Kind != EventKind::TriggerStay ||
         MayHearStay(*bodyObject, isHeard ? otherAlive.Get() : &other))) {
        isHeard = true;
        DeliverToObject<Kind>(*bodyObject, other, otherAlive, collision);
    }
    return isHeard;
}

template <PhysicsWorld::EventKind Kind>
void PhysicsWorld::DeliverPairEvent(const Event& e, std::span<Pair> pairs) {
    // Pairs stay where they are during the dispatch (ended ones are only marked), so this
    // one can be delivered through its own handles.
    // Nothing comes into or leaves the list while contacts are delivered, so the place the
    // pair had when its event was made is still its place; the ids make sure of it.
    Pair* pair = e.Pair < pairs.size() && pairs[e.Pair].A == e.IdA && pairs[e.Pair].B == e.IdB &&
                         !pairs[e.Pair].IsEnded
                     ? &pairs[e.Pair]
                     : FindPair(e.IdA, e.IdB);
    if (!pair) {
        return; // a collider was switched off earlier in this dispatch
    }
    Collider2D* a = pair->HandleA.Get();
    Collider2D* b = pair->HandleB.Get();
    if (!a || !b) {
        return; // one side is gone: nothing to name as the other collider
    }
    if constexpr (Kind == EventKind::TriggerEnter) {
        if (pair->IsEnterDelivered) {
            return;
        }
        pair->IsEnterDelivered = true;
    } else if (!pair->IsEnterDelivered) {
        return;
    }
    if (DeliverTo<Kind>(a->GetGameObject(), pair->BodyA.Get(), *b, pair->HandleB, nullptr) &&
        (!pair->HandleA.Get() || !pair->HandleB.Get())) {
        return; // gone while the first side heard it
    }
    DeliverTo<Kind>(b->GetGameObject(), pair->BodyB.Get(), *a, pair->HandleA, nullptr);
}

void PhysicsWorld::DeliverEnter(const Event& e) {
    DeliverPairEvent<EventKind::TriggerEnter>(e, _pairs);
}

void PhysicsWorld::Dispatch() {
    std::vector<Event>& events = _dispatchedEvents;
    events.clear();
    events.swap(_pendingExits);
    if (events.empty()) {
        events.swap(_events);
    } else {
        events.insert(events.end(), std::make_move_iterator(_events.begin()),
                      std::make_move_iterator(_events.end()));
    }
    _events.clear();
    if (Component::IsSceneUnloading()) {
        events.clear();
        return;
    }
    _isDispatching = true;
    // The list stays where it is until the dispatch ends, so it is read once.
    const std::span<Pair> pairs(_pairs);
    // Nearly every event is a stay: those are delivered in the loop, without a call.
    for (const Event& e : events) {
        if (e.Kind == EventKind::TriggerStay) {
            DeliverPairEvent<EventKind::TriggerStay>(e, pairs);
        } else if (e.Kind == EventKind::TriggerEnter) {
            DeliverEnter(e);
        } else {
            Deliver(e);
        }
    }
    _isDispatching = false;
    if (_isAnyPairEnded) {
        std::erase_if(_pairs, [](const Pair& p) { return p.IsEnded; });
        _isAnyPairEnded = false;
    }
    events.clear();
    _collisions.clear();
}

void PhysicsWorld::Deliver(const Event& event) {
    const EventSides& e = *event.Sides;
    Collider2D* a = e.A.Get();
    Collider2D* b = e.B.Get();
    if (!a || !b) {
        return; // one side is gone: nothing to name as the other collider
    }
    if (event.Kind == EventKind::TriggerExit) {
        DeliverTo<EventKind::TriggerExit>(a->GetGameObject(), e.BodyA.Get(), *b, e.B, nullptr);
        if (e.A.Get() && e.B.Get()) {
            DeliverTo<EventKind::TriggerExit>(b->GetGameObject(), e.BodyB.Get(), *a, e.A, nullptr);
        }
        return;
    }
    if (!a->_fixture || !b->_fixture) {
        return;
    }
    const CollisionRecord& record = _collisions[event.Collision];
    Collision2D forA;
    forA.Collider = b;
    forA.Rigidbody = b->GetAttachedRigidbody();
    forA.OwnCollider = a;
    forA.RelativeVelocity = record.VelocityA - record.VelocityB;
    forA.Normal = -record.NormalAToB;
    forA.ContactPoints = record.Points;
    Collision2D forB = forA;
    forB.Collider = a;
    forB.Rigidbody = a->GetAttachedRigidbody();
    forB.OwnCollider = b;
    forB.RelativeVelocity = record.VelocityB - record.VelocityA;
    forB.Normal = record.NormalAToB;
    DeliverTo<EventKind::CollisionEnter>(a->GetGameObject(), e.BodyA.Get(), *b, e.B, &forA);
    if (e.A.Get() && e.B.Get()) {
        DeliverTo<EventKind::CollisionEnter>(b->GetGameObject(), e.BodyB.Get(), *a, e.A, &forB);
    }
}

} // namespace engine

// Box2D times the phases of every step for b2World::GetProfile, reading the clock a few
// times per step and three times per island: a tenth of a headless round. Nothing here reads
// that profile, so the library's timer is replaced by one that does not read the clock (these
// definitions, in the program, are the ones the shared library's calls resolve to); the
// profile then reads zero and the simulation is the same.
b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
