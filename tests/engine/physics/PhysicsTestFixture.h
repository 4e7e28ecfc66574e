/*
 * Gives each physics test its own engine with a physics world, and records the contacts that
 * objects hear as plain text lines. Helpers build objects with bodies and boxes, and Make builds
 * one whole side of a pairing from a Side value. A listening component writes its callbacks into
 * the one list the test owns, so lines from different objects land in a shared order. Tests set
 * objects up, advance with Steps, then count or take the lines; taking them empties the list for
 * the next phase.
 */
#pragma once
// An engine with a physics world, object helpers and a component that writes down
// every contact it hears, for the physics tests.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {

// One line per contact: "Enter Self<-Other", "Stay ...", "Exit ...", "Hit ...".
class ContactLog final : public Component {
public:
    // Points at the fixture's list once Listen has set it; while null, text lines are dropped,
    // though Hits still fills.
    std::vector<std::string>* Lines = nullptr;
    std::function<void(Collider2D&)> OnEnter; // optional reaction to a trigger entry
    std::function<void(Collider2D&)> OnStay;  // and to a stay, once written down
    std::vector<Collision2D> Hits;

    void OnTriggerEnter2D(Collider2D& other) override {
        Write("Enter", other);
        if (OnEnter) {
            OnEnter(other);
        }
    }
    void OnTriggerStay2D(Collider2D& other) override {
        Write("Stay", other);
        if (OnStay) {
            OnStay(other);
        }
    }
    void OnTriggerExit2D(Collider2D& other) override { Write("Exit", other); }
    void OnCollisionEnter2D(const Collision2D& collision) override {
        Hits.push_back(collision);
        Write("Hit", *collision.Collider);
    }

private:
    void Write(const char* kind, Collider2D& other) {
        if (Lines) {
            Lines->push_back(std::string(kind) + " " + GetGameObject().Name + "<-" +
                             other.GetGameObject().Name);
        }
    }
};

// One side of a pairing: with or without a body of its own, and solid or trigger.
struct Side {
    // When false, Make adds no Rigidbody2D and does not read Type, which then only describes the
    // side.
    bool HasBody;
    Rigidbody2D::BodyType Type;
    bool IsTrigger;
};

inline constexpr Side DYNAMIC_SOLID{true, Rigidbody2D::BodyType::Dynamic, false};
inline constexpr Side DYNAMIC_TRIGGER{true, Rigidbody2D::BodyType::Dynamic, true};
inline constexpr Side KINEMATIC_TRIGGER{true, Rigidbody2D::BodyType::Kinematic, true};
inline constexpr Side KINEMATIC_SOLID{true, Rigidbody2D::BodyType::Kinematic, false};
inline constexpr Side STATIC_TRIGGER{false, Rigidbody2D::BodyType::Static, true};
inline constexpr Side STATIC_SOLID{false, Rigidbody2D::BodyType::Static, false};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr double STEP = 0.02;

    PhysicsTest() : World(Engine_.AddSystem(std::make_unique<PhysicsWorld>())) {}

    Scene& GetScene() { return Engine_.GetScene(); }

    GameObject& Object(const std::string& name, Vector2 position, Transform* parent = nullptr) {
        GameObject& o = GetScene().CreateObject(name, parent);
        o.GetTransform().SetPosition({position.x, position.y, 0.0f});
        return o;
    }
    // Gravity defaults to zero so that a dynamic body stays where the test put it; otherwise it
    // would fall out of an overlap between steps.
    Rigidbody2D& Body(GameObject& o, Rigidbody2D::BodyType type, float gravityScale = 0.0f) {
        Rigidbody2D& body = o.AddComponent<Rigidbody2D>();
        body.SetBodyType(type);
        body.SetGravityScale(gravityScale);
        return body;
    }
    BoxCollider2D& Box(GameObject& o, Vector2 size, bool bTrigger = false) {
        BoxCollider2D& box = o.AddComponent<BoxCollider2D>();
        box.SetSize(size);
        box.SetIsTrigger(bTrigger);
        return box;
    }
    ContactLog& Listen(GameObject& o) {
        ContactLog& log = o.AddComponent<ContactLog>();
        log.Lines = &Lines;
        return log;
    }
    // A listening object with a 1 x 1 box made as the side says.
    GameObject& Make(const std::string& name, const Side& side, Vector2 at) {
        GameObject& o = Object(name, at);
        if (side.HasBody) {
            Body(o, side.Type);
        }
        Box(o, {1.0f, 1.0f}, side.IsTrigger);
        Listen(o);
        return o;
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            Engine_.Tick(STEP);
        }
    }
    void MoveTo(GameObject& o, Vector2 p) { o.GetTransform().SetPosition({p.x, p.y, 0.0f}); }
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : Lines) {
            // Whole lines must match, so "Enter A<-B" counts only what A heard; B's side is a
            // separate line.
            n += l == line ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> TakeLines() {
        std::vector<std::string> out;
        // Swapping leaves the member empty at the same address, so the pointers held by the logs
        // stay valid and later contacts start a fresh list.
        out.swap(Lines);
        return out;
    }

    // Declared before World because members are built in declaration order and World binds to the
    // system added to this engine.
    Engine Engine_;
    PhysicsWorld& World;
    std::vector<std::string> Lines;
};

} // namespace engine::test
