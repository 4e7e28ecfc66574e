#pragma once
// The 2D physics world, on Box2D. Add it to the engine before creating bodies:
//   engine.AddSystem(std::make_unique<PhysicsWorld>());
//
// Each fixed step (Step):
//   1. bodies and colliders catch up with transforms moved by game code; colliders of objects
//      handed to Destroy leave (their overlaps end), though removal waits for the frame's end
//   2. area effectors push the bodies inside them
//   3. Box2D steps (8 velocity, 3 position iterations)
//   4. bodies write their pose to their objects; bodies carried by a moved parent follow
//   5. trigger overlaps are found and compared with the last step's
//   6. the contacts of this step are dispatched (never inside Box2D or while it is locked)
//
// Box2D only pairs fixtures when one body is dynamic and only updates awake ones, so
// trigger overlaps are found here instead: the boxes of all colliders are swept along x and
// every pair with a trigger whose boxes meet is tested for exact overlap (colliders of other
// bodies, at least one not static, on layers that collide). Trigger fixtures never make Box2D
// contacts; solid contacts come from Box2D and only their beginnings are reported.
//
// Contacts go to the components of the collider's object and, when the collider moves
// with a body on another object, of that body's object too. Objects that are inactive
// or being destroyed get none. A collider that changes bodies (one is switched off or on)
// ends its overlaps with exits to those who heard them begin, then enters again. Everything
// iterates in creation order, never by address.

#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/TriggerSweep.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;
struct b2AABB;

namespace engine {

class AreaEffector2D;
class Collider2D;
class Rigidbody2D;
struct Collision2D;

class PhysicsWorld final : public EngineSystem {
public:
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;
    static constexpr int LAYER_COUNT = 32;

    explicit PhysicsWorld(Vector2 gravity = {0.0f, -9.81f});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The newest world still alive, or nullptr.
    static PhysicsWorld* Current();

    Vector2 Gravity() const;
    void SetGravity(Vector2 gravity);

    // The layer collision matrix (symmetric; every pair collides at first).
    void IgnoreLayerCollision(int layerA, int layerB, bool bIgnore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersCollide(int layerA, int layerB) const;

    // Continuous collision for every body (bullets turn it on by themselves).
    void SetContinuousCollision(bool bEnabled);

    // One physics step of seconds; the engine calls it each fixed step.
    void Step(float seconds);
    void OnFixedStep() override;
    void OnSceneUnloaded() override;

    size_t BodyCount() const { return _bodies.size(); }
    size_t ColliderCount() const { return _colliders.size(); }
    b2World& Box2DWorld() { return *_world; } // for tools and measurements

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class AreaEffector2D;
    class Callbacks;

    struct Pair {
        std::uint64_t A = 0; // smaller collider id
        std::uint64_t B = 0;
        Collider2D* ColliderA = nullptr;
        Collider2D* ColliderB = nullptr;
        bool IsEnterDelivered = false;
        // Ended while contacts were being delivered: removed after the dispatch, so pairs
        // being delivered stay where they are.
        bool IsEnded = false;
        // Made once when the overlap begins; its enter and stay events are delivered through
        // these, not through handles of their own.
        Handle<Collider2D> HandleA;
        Handle<Collider2D> HandleB;
        Handle<GameObject> BodyA; // the body's object, when not the collider's own
        Handle<GameObject> BodyB;
        bool operator<(const Pair& o) const { return A != o.A ? A < o.A : B < o.B; }
    };
    // An overlap found in this step, before it is matched with the pairs of the last one.
    struct FoundPair {
        std::uint64_t A = 0; // smaller collider id
        std::uint64_t B = 0;
        Collider2D* ColliderA = nullptr;
        Collider2D* ColliderB = nullptr;
        bool operator<(const FoundPair& o) const { return A != o.A ? A < o.A : B < o.B; }
        bool IsBefore(const Pair& o) const { return A != o.A ? A < o.A : B < o.B; }
        bool IsAfter(const Pair& o) const { return A != o.A ? A > o.A : B > o.B; }
    };
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    static constexpr Component::ECallbacks CallbackOf(EventKind kind) {
        return kind == EventKind::TriggerEnter  ? Component::CALLS_TRIGGER_ENTER
               : kind == EventKind::TriggerStay ? Component::CALLS_TRIGGER_STAY
               : kind == EventKind::TriggerExit ? Component::CALLS_TRIGGER_EXIT
                                                : Component::CALLS_COLLISION_ENTER;
    }
    // What an exit or a collision goes to, kept behind the event: a step makes an enter or stay
    // for every overlap, and those stay small (they name their pair, whose handles they use).
    struct EventSides {
        // Spelled out: clang (the fuzz and sanitizer builds) cannot make an aggregate from
        // make_unique's parentheses.
        EventSides(Handle<Collider2D> a, Handle<Collider2D> b, Handle<GameObject> bodyA,
                   Handle<GameObject> bodyB)
            : A(std::move(a)), B(std::move(b)), BodyA(std::move(bodyA)), BodyB(std::move(bodyB)) {}
        Handle<Collider2D> A;
        Handle<Collider2D> B;
        Handle<GameObject> BodyA; // the body's object, when not the collider's own
        Handle<GameObject> BodyB;
    };
    // Enter and stay events name their pair by its ids; exits and collisions carry handles.
    struct Event {
        EventKind Kind = EventKind::TriggerEnter;
        std::uint64_t IdA = 0;
        std::uint64_t IdB = 0;
        size_t Collision = 0;              // index into _collisions for CollisionEnter
        size_t Pair = 0;                   // where the pair of an enter or stay was put in _pairs
        std::unique_ptr<EventSides> Sides; // exits and collisions only
    };
    struct CollisionRecord {
        Collider2D* A = nullptr;
        Collider2D* B = nullptr;
        Vector2 VelocityA;
        Vector2 VelocityB;
        Vector2 NormalAToB;
        std::vector<Vector2> Points;
    };

    // The current world; without one, says once that components need it.
    static PhysicsWorld* CurrentForComponents();
    // Registration, called by the components.
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body, bool bReattach);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider, bool bQuiet = false);
    // Ends the collider's overlaps: exits for those already entered, queued for the next dispatch.
    void EndPairsOf(Collider2D& collider);
    void RebuildCollider(Collider2D& collider);
    void RebuildInPlace(Collider2D& collider);
    void DeliverExitsNow(Collider2D& collider);
    void AddEffector(AreaEffector2D& effector);
    void RemoveEffector(AreaEffector2D& effector);
    bool IsOverlapping(const Collider2D& a, const Collider2D& b) const;
    static bool IsLeaving(Collider2D& collider);

    // Collider fixtures.
    void Attach(Collider2D& collider);
    void Detach(Collider2D& collider);
    Rigidbody2D* FindBodyFor(const Collider2D& collider) const;
    void RefreshAttachments();
    // Follows the transform with the collider's own static body; false when it must be rebuilt.
    bool MoveOwnStaticBody(Collider2D& collider);
    void UpdateContinuous();

    // Step stages.
    // Whether any body's object has a parent, or another body: only such bodies can be moved by
    // another's pose being written back, and nothing else moves objects during a step.
    bool SyncTransformsToBodies();
    void SyncColliders();
    void ApplyEffectors();
    void WriteBodiesToTransforms();
    // This step's overlaps, sorted (the list stays until the next step's).
    const std::vector<FoundPair>& FindTriggerPairs();
    const std::vector<FoundPair>& NoteFound();
    void DiffTriggerPairs(const std::vector<FoundPair>& current);
    void QueueCollisions();
    void Dispatch();
    void Deliver(const Event& event);
    // An enter or a stay, delivered through its pair; inlined into the dispatch's loop.
    template <EventKind Kind>
    [[gnu::always_inline]] inline void DeliverPairEvent(const Event& event, std::span<Pair> pairs);
    void DeliverEnter(const Event& event);
    // Delivers to the receiving collider's object and to its body's, when that is another one;
    // false when neither has a component that handles the contact (then nothing was called).
    // Inlined, and so is the walk over an object's components: most objects end at the first
    // checks, but nearly every stay has a component to call on one of its sides.
    template <EventKind Kind>
    [[gnu::always_inline]] static bool
    DeliverTo(GameObject& receiver, GameObject* bodyObject, Collider2D& other,
              const Handle<Collider2D>& otherAlive, const Collision2D* collision);
    template <EventKind Kind>
    [[gnu::always_inline]] static inline void DeliverToObject(GameObject& target, Collider2D& other,
                                                              const Handle<Collider2D>& otherAlive,
                                                              const Collision2D* collision);
    Pair* FindPair(std::uint64_t a, std::uint64_t b);
    const Pair* FindPair(std::uint64_t a, std::uint64_t b) const;
    void ErasePairsOf(const Collider2D& collider);

    std::unique_ptr<b2World> _world;
    std::unique_ptr<Callbacks> _callbacks;
    std::array<std::uint32_t, LAYER_COUNT> _layerMask;
    bool _isContinuousRequested = false;
    size_t _bulletCount = 0;
    bool _isAnyObjectBodiedTwice = false; // ever, in this world
    std::uint64_t _nextId = 1;
    std::vector<Rigidbody2D*> _bodies;       // creation order
    std::vector<Collider2D*> _colliders;     // creation order
    std::vector<AreaEffector2D*> _effectors; // creation order
    std::vector<Pair> _pairs;                // sorted by ids
    std::vector<Event> _pendingExits;        // from removed colliders
    std::vector<Event> _events;              // this step's
    std::vector<CollisionRecord> _collisions;
    std::vector<Pair> _mergedPairs;       // scratch of DiffTriggerPairs
    std::vector<Event> _dispatchedEvents; // scratch of Dispatch
    // Grows whenever a collider is attached to a body (or its own); while it stays, every
    // pair's body objects are those DiffTriggerPairs last worked out.
    std::uint64_t _attachSerial = 0;
    std::uint64_t _pairBodiesSerial = 0;
    // The sweep's list: colliders with fixtures, by the left of their box, laid out together
    // so the sweep reads neighbours without visiting the colliders. A box is made for a
    // fixture and leaves with it. What the sweep reads of every neighbour (its bounds and what
    // it may meet) lies apart from the rest, which is read only for a pair that may overlap.
    struct SweepBounds {
        float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
        const b2Body* Body = nullptr;
        std::uint32_t Mask = 0; // the layers its layer collides with
        std::uint8_t Layer = 0;
        std::uint8_t Sides = 0; // SIDE_TRIGGER, SIDE_MOVING
    };
    struct SweepBox {
        Collider2D* Collider = nullptr;
        std::uint64_t Id = 0; // the collider's
        SweepEntry Kept;      // its shape, as of its body's last pose
    };
    // A pair is tested when one side is a trigger and one is not on a static body.
    static constexpr std::uint8_t SIDE_TRIGGER = 1;
    static constexpr std::uint8_t SIDE_MOVING = 2;
    std::vector<SweepBox> _sweep;
    // The same boxes' in the same order, and one more whose left (a NaN) ends every walk.
    std::vector<SweepBounds> _sweepBounds;
    // Grows whenever a box's layer, the layer matrix or a body's type may have changed; the
    // sweep reads them again (and whether any box is a trigger) only then.
    std::uint64_t _sweepPropsSerial = 0;
    std::uint64_t _sweepPropsSeen = ~std::uint64_t{0};
    bool _sweepHasTrigger = false;
    void NoteSweepPropsChanged() { ++_sweepPropsSerial; }
    void SetSweepProps(const SweepBox& box, SweepBounds& bounds) const;
    // Last step's overlaps as the sweep found them, and sorted: the same list again sorts the
    // same way (ids name live colliders, so the pointers that go with them are still theirs).
    std::vector<FoundPair> _found; // this step's, in the order the sweep found them
    std::vector<FoundPair> _lastFound;
    std::vector<FoundPair> _lastSorted;
    // The colliders with boxes by id, as of the list's last remaking (a collider's rank is its
    // place here), and a scratch bit for every pair of ranks: the overlaps are sorted by setting
    // their bits and reading them back in order.
    std::vector<Collider2D*> _ranked;
    std::vector<std::uint64_t> _rankPairBits;
    bool SortFoundByRanks();
    std::uint64_t _fixtureGeneration = 0; // grows whenever a fixture is made or destroyed
    std::uint64_t _sweepGeneration = ~std::uint64_t{0};
    [[gnu::always_inline]] static void TestSweptPair(const SweepBox& first, std::uint8_t firstSides,
                                                     const SweepBox& second,
                                                     std::uint8_t secondSides,
                                                     std::vector<FoundPair>& out);
    void RebuildSweep();
    bool _isDispatching = false;
    bool _isAnyPairEnded = false; // some pair was marked ended during this dispatch
};

} // namespace engine
