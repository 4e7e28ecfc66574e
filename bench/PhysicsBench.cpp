// The cost of a physics step on a street-like scene: ~25 kinematic walkers with a
// detection trigger each, ~15 dynamic candies and a static ground, through the engine
// and on bare Box2D with the same bodies.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr int WALKERS = 25;
constexpr int CANDIES = 15;
// At 0.02 seconds a step this is 2 seconds, in which the fastest walkers, at speed 6, cover 12
// units.
constexpr int TURN_EVERY = 100; // steps between walker turns

float WalkerX(int i) {
    return -24.0f + 2.0f * static_cast<float>(i);
}
// Odd walkers go right and even ones left, at speeds from 2 to 6, so neighbours meet and pass.
// Walker 7 moves at +4 (2 + 7 % 5), walker 8 at -5.
float WalkerSpeed(int i) {
    return (i % 2 ? 1.0f : -1.0f) * (2.0f + static_cast<float>(i % 5));
}
float CandyX(int i) {
    return -14.0f + 2.0f * static_cast<float>(i);
}

// The street built from engine objects. World refers to a system inside TheEngine, so TheEngine
// has to stay declared first. The walker pointers belong to the scene and are valid as long as it
// keeps those objects.
struct EngineStreet {
    Engine TheEngine;
    PhysicsWorld& World;
    std::vector<Rigidbody2D*> Walkers;
    int StepCount = 0;

    EngineStreet() : World(TheEngine.AddSystem(std::make_unique<PhysicsWorld>())) {
        Scene& scene = TheEngine.GetScene();
        GameObject& ground = scene.CreateObject("Ground");
        ground.GetTransform().SetPosition({0.0f, -6.0f, 0.0f});
        // The ground's top is at -5.5 (-6 plus half its height). Walkers, 2 high and centred at
        // -4.5, have their feet exactly there, and candies start 0.05 above it (-5.2 - 0.25 =
        // -5.45).
        ground.AddComponent<BoxCollider2D>().SetSize({200.0f, 1.0f});
        for (int i = 0; i < WALKERS; ++i) {
            GameObject& walker = scene.CreateObject("Walker");
            walker.GetTransform().SetPosition({WalkerX(i), -4.5f, 0.0f});
            Rigidbody2D& body = walker.AddComponent<Rigidbody2D>();
            body.SetBodyType(Rigidbody2D::BodyType::Kinematic);
            body.SetVelocity({WalkerSpeed(i), 0.0f});
            walker.AddComponent<BoxCollider2D>().SetSize({1.0f, 2.0f});
            // The trigger sits on a child object without a rigidbody of its own, so it travels
            // with the walker. The bare version adds it to the walker's body directly.
            GameObject& sight = scene.CreateObject("Sight", &walker.GetTransform());
            BoxCollider2D& range = sight.AddComponent<BoxCollider2D>();
            range.SetSize({4.0f, 2.0f});
            range.SetIsTrigger(true);
            Walkers.push_back(&body);
        }
        for (int i = 0; i < CANDIES; ++i) {
            GameObject& candy = scene.CreateObject("Candy");
            candy.Tag = "Candy";
            candy.GetTransform().SetPosition({CandyX(i), -5.2f, 0.0f});
            // The body type is left at its default, unlike the walkers, which are set to
            // kinematic.
            candy.AddComponent<Rigidbody2D>();
            candy.AddComponent<CircleCollider2D>().SetRadius(0.25f);
        }
    }
    // Counts its own calls, not the world's steps, and reverses the walkers on every hundredth. It
    // is called once before each timed step.
    void TurnWalkersNow() {
        if (++StepCount % TURN_EVERY == 0) {
            for (Rigidbody2D* w : Walkers) {
                w->SetVelocity(w->Velocity() * -1.0f);
            }
        }
    }
};

void BM_EngineFixedStep(benchmark::State& state) {
    EngineStreet street;
    // 200 steps, or 4 simulated seconds, give the candies time to drop and come to rest, so the
    // timing does not begin with the fall.
    for (int i = 0; i < 200; ++i) {
        street.World.Step(0.02f);
    }
    for (auto _ : state) {
        street.TurnWalkersNow();
        street.World.Step(0.02f);
    }
    state.counters["bodies"] = static_cast<double>(street.World.BodyCount());
    state.counters["colliders"] = static_cast<double>(street.World.ColliderCount());
}
BENCHMARK(BM_EngineFixedStep)->Unit(benchmark::kMicrosecond);

// Uses the same street and step length as the benchmark above, so the difference between the two
// is roughly what the rest of the frame costs.
void BM_EngineWholeFrame(benchmark::State& state) {
    EngineStreet street;
    for (int i = 0; i < 200; ++i) {
        street.TheEngine.Tick(0.02);
    }
    for (auto _ : state) {
        street.TurnWalkersNow();
        street.TheEngine.Tick(0.02); // one fixed step plus the frame around it
    }
}
BENCHMARK(BM_EngineWholeFrame)->Unit(benchmark::kMicrosecond);

// The same layout made with plain Box2D calls, as a baseline for the engine's overhead. Positions
// and speeds come from the shared functions above; sizes are written out again here, so a change
// in EngineStreet has to be repeated.
struct BareStreet {
    b2World World{b2Vec2(0.0f, -9.81f)};
    std::vector<b2Body*> Walkers;
    int StepCount = 0;

    explicit BareStreet(bool bContinuous) {
        World.SetContinuousPhysics(bContinuous);
        b2BodyDef groundDef;
        groundDef.position.Set(0.0f, -6.0f);
        b2PolygonShape groundShape;
        // SetAsBox takes half the width and height, so 100 by 0.5 matches the engine's 200 by 1.
        // The walker and sight boxes below are halved in the same way.
        groundShape.SetAsBox(100.0f, 0.5f);
        World.CreateBody(&groundDef)->CreateFixture(&groundShape, 0.0f);
        for (int i = 0; i < WALKERS; ++i) {
            b2BodyDef def;
            def.type = b2_kinematicBody;
            def.position.Set(WalkerX(i), -4.5f);
            def.linearVelocity.Set(WalkerSpeed(i), 0.0f);
            b2Body* body = World.CreateBody(&def);
            b2PolygonShape solid;
            solid.SetAsBox(0.5f, 1.0f);
            // CreateFixture makes its own copy of the shape, so the local shape objects may go out
            // of scope afterwards.
            body->CreateFixture(&solid, 1.0f);
            b2PolygonShape sight;
            sight.SetAsBox(2.0f, 1.0f);
            b2FixtureDef sensor;
            sensor.shape = &sight;
            // A sensor reports overlaps but does not push anything, which matches the trigger in
            // the engine's street.
            sensor.isSensor = true;
            body->CreateFixture(&sensor);
            Walkers.push_back(body);
        }
        for (int i = 0; i < CANDIES; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(CandyX(i), -5.2f);
            b2CircleShape circle;
            circle.m_radius = 0.25f;
            World.CreateBody(&def)->CreateFixture(&circle, 1.0f);
        }
    }
    // Does the turning itself, so callers make one call per step. The 8 and 3 are Box2D's velocity
    // and position iterations; more of them cost more time per step.
    void Step() {
        if (++StepCount % TURN_EVERY == 0) {
            for (b2Body* w : Walkers) {
                w->SetLinearVelocity(-w->GetLinearVelocity());
            }
        }
        World.Step(0.02f, 8, 3);
    }
};

// Runs with continuous collision off (0) and on (1), to show what that setting adds to the step.
void BM_BareBox2DStep(benchmark::State& state) {
    BareStreet street(state.range(0) != 0);
    for (int i = 0; i < 200; ++i) {
        street.Step();
    }
    for (auto _ : state) {
        street.Step();
    }
}
BENCHMARK(BM_BareBox2DStep)->Arg(0)->Arg(1)->ArgName("continuous")->Unit(benchmark::kMicrosecond);

} // namespace
