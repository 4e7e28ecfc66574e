// A whole bot round headless, through the same program loop the game runs, against the same
// street's physics on bare Box2D.
//
// Every repetition plays the round in a fresh child process (the game keeps its session in
// static state) and times start-up (to the first frame) apart from the round itself. While
// the round plays, the engine's Box2D world is copied every few game seconds: its bodies,
// fixtures, velocities and settings. After the round, in the same process, each copy is
// stepped on bare Box2D for the stretch of game time it stood for, with the engine's world
// settings (continuous collision as the engine had it, 8/3 iterations, 0.02 s steps) and its
// layer filter as collision bits. round_over_bare is how much longer the whole round took
// than its physics alone.
//
// The earlier, made-up street of this benchmark (twelve walkers with wide sight sensors,
// twenty candies, the player) is stepped too, now with the engine's world settings
// (round_over_synthetic): it costs Box2D far more than the real street does.

#include "ChildProcess.h"

#include "engine/app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameModule.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double SNAPSHOT_EVERY = 5.0; // game seconds
constexpr float STREET_END = 110.0f;   // characters leave the street here

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// ---- copies of the engine's world ----

struct FixtureCopy {
    b2Shape::Type Type = b2Shape::e_polygon;
    b2PolygonShape Polygon;
    b2CircleShape Circle;
    float Density = 0.0f;
    float Friction = 0.0f;
    float Restitution = 0.0f;
    bool IsSensor = false;
    b2Filter Filter;
};

struct BodyCopy {
    b2BodyDef Def;
    std::vector<FixtureCopy> Fixtures;
};

struct WorldCopy {
    double GameTime = 0.0;
    b2Vec2 Gravity;
    bool IsContinuous = false;
    bool IsWarmStarting = true;
    bool IsSubStepping = false;
    bool AllowsSleeping = true;
    std::vector<BodyCopy> Bodies;
};

// The engine filters by layer in a contact filter; bare Box2D gets the same pairs from
// collision bits (the street's layers are all below 16).
b2Filter LayerFilter(b2Fixture& fixture, const engine::PhysicsWorld& world) {
    b2Filter filter = fixture.GetFilterData();
    const auto* collider =
        reinterpret_cast<const engine::Collider2D*>(fixture.GetUserData().pointer);
    if (fixture.IsSensor() || !collider) {
        filter.categoryBits = 0; // the engine finds trigger overlaps itself
        filter.maskBits = 0;
        return filter;
    }
    const int layer = std::clamp(collider->GetGameObject().Layer, 0, 15);
    filter.categoryBits = static_cast<std::uint16_t>(1u << layer);
    filter.maskBits = 0;
    for (int other = 0; other < 16; ++other) {
        if (world.LayersCollide(layer, other)) {
            filter.maskBits = static_cast<std::uint16_t>(filter.maskBits | (1u << other));
        }
    }
    return filter;
}

WorldCopy CopyWorld(engine::PhysicsWorld& physics, double gameTime) {
    b2World& world = physics.Box2DWorld();
    WorldCopy copy;
    copy.GameTime = gameTime;
    copy.Gravity = world.GetGravity();
    copy.IsContinuous = world.GetContinuousPhysics();
    copy.IsWarmStarting = world.GetWarmStarting();
    copy.IsSubStepping = world.GetSubStepping();
    copy.AllowsSleeping = world.GetAllowSleeping();
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        BodyCopy b;
        b.Def.type = body->GetType();
        b.Def.position = body->GetPosition();
        b.Def.angle = body->GetAngle();
        b.Def.linearVelocity = body->GetLinearVelocity();
        b.Def.angularVelocity = body->GetAngularVelocity();
        b.Def.linearDamping = body->GetLinearDamping();
        b.Def.angularDamping = body->GetAngularDamping();
        b.Def.allowSleep = body->IsSleepingAllowed();
        b.Def.awake = body->IsAwake();
        b.Def.fixedRotation = body->IsFixedRotation();
        b.Def.bullet = body->IsBullet();
        b.Def.enabled = body->IsEnabled();
        b.Def.gravityScale = body->GetGravityScale();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            FixtureCopy fc;
            fc.Type = f->GetType();
            if (fc.Type == b2Shape::e_polygon) {
                fc.Polygon = *static_cast<const b2PolygonShape*>(f->GetShape());
            } else if (fc.Type == b2Shape::e_circle) {
                fc.Circle = *static_cast<const b2CircleShape*>(f->GetShape());
            } else {
                continue; // the engine makes boxes and circles only
            }
            fc.Density = f->GetDensity();
            fc.Friction = f->GetFriction();
            fc.Restitution = f->GetRestitution();
            fc.IsSensor = f->IsSensor();
            fc.Filter = LayerFilter(*f, physics);
            b.Fixtures.push_back(fc);
        }
        copy.Bodies.push_back(std::move(b));
    }
    return copy;
}

// Steps a copy of the street as the engine would, for steps fixed steps; returns seconds.
double StepBare(const WorldCopy& copy, long steps) {
    b2World world(copy.Gravity);
    world.SetContinuousPhysics(copy.IsContinuous);
    world.SetWarmStarting(copy.IsWarmStarting);
    world.SetSubStepping(copy.IsSubStepping);
    world.SetAllowSleeping(copy.AllowsSleeping);
    std::vector<b2Body*> walkers;
    for (const BodyCopy& b : copy.Bodies) {
        b2Body* body = world.CreateBody(&b.Def);
        for (const FixtureCopy& f : b.Fixtures) {
            b2FixtureDef def;
            def.shape = f.Type == b2Shape::e_polygon ? static_cast<const b2Shape*>(&f.Polygon)
                                                     : static_cast<const b2Shape*>(&f.Circle);
            def.density = f.Density;
            def.friction = f.Friction;
            def.restitution = f.Restitution;
            def.isSensor = f.IsSensor;
            def.filter = f.Filter;
            body->CreateFixture(&def);
        }
        if (b.Def.type == b2_kinematicBody) {
            walkers.push_back(body);
        }
    }
    const auto start = Clock::now();
    for (long s = 0; s < steps; ++s) {
        for (b2Body* w : walkers) {
            const b2Vec2 p = w->GetPosition();
            const b2Vec2 v = w->GetLinearVelocity();
            if ((p.x > STREET_END && v.x > 0.0f) || (p.x < -STREET_END && v.x < 0.0f)) {
                w->SetLinearVelocity({-v.x, v.y}); // walks back in instead of leaving
            }
        }
        world.Step(static_cast<float>(engine::Clock::FIXED_DELTA_TIME),
                   engine::PhysicsWorld::VELOCITY_ITERATIONS,
                   engine::PhysicsWorld::POSITION_ITERATIONS);
    }
    return Seconds(start, Clock::now());
}

// The made-up street: ground, the player, walkers with a sight sensor, bouncing candies.
double StepSyntheticStreet(long steps) {
    constexpr int WALKERS = 12;
    constexpr int CANDIES = 20;
    b2World world(b2Vec2(0.0f, -9.81f));
    world.SetContinuousPhysics(false); // as the engine's world
    b2BodyDef groundDef;
    groundDef.position.Set(0.0f, -6.12f);
    b2PolygonShape groundShape;
    groundShape.SetAsBox(120.0f, 0.5f);
    world.CreateBody(&groundDef)->CreateFixture(&groundShape, 0.0f);
    b2BodyDef playerDef;
    playerDef.type = b2_dynamicBody;
    playerDef.fixedRotation = true;
    playerDef.position.Set(0.0f, -5.0f);
    b2Body* player = world.CreateBody(&playerDef);
    b2PolygonShape playerShape;
    playerShape.SetAsBox(0.5f, 1.0f);
    player->CreateFixture(&playerShape, 1.0f);
    std::vector<b2Body*> walkers;
    for (int i = 0; i < WALKERS; ++i) {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position.Set(-88.0f + 16.0f * static_cast<float>(i), -5.0f);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape solid;
        solid.SetAsBox(0.5f, 1.0f);
        body->CreateFixture(&solid, 0.0f);
        b2PolygonShape sight;
        sight.SetAsBox(10.0f, 2.0f);
        b2FixtureDef sensor;
        sensor.shape = &sight;
        sensor.isSensor = true;
        body->CreateFixture(&sensor);
        body->SetLinearVelocity({i % 2 ? 5.0f : -5.0f, 0.0f});
        walkers.push_back(body);
    }
    for (int i = 0; i < CANDIES; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(-20.0f + 2.0f * static_cast<float>(i), -3.0f);
        b2CircleShape circle;
        circle.m_radius = 0.2f;
        world.CreateBody(&def)->CreateFixture(&circle, 1.0f);
    }
    const auto start = Clock::now();
    for (long s = 0; s < steps; ++s) {
        player->SetLinearVelocity({(s / 200) % 2 ? 6.0f : -6.0f, player->GetLinearVelocity().y});
        for (b2Body* w : walkers) {
            if (std::abs(w->GetPosition().x) > 100.0f) {
                w->SetLinearVelocity(-w->GetLinearVelocity());
            }
        }
        world.Step(static_cast<float>(engine::Clock::FIXED_DELTA_TIME),
                   engine::PhysicsWorld::VELOCITY_ITERATIONS,
                   engine::PhysicsWorld::POSITION_ITERATIONS);
    }
    return Seconds(start, Clock::now());
}

// ---- the round, in a child ----

struct RoundTimes {
    double StartupSeconds = 0.0; // program start to the first frame
    double RoundSeconds = 0.0;   // first frame to the end, without the copying of worlds
    double GameSeconds = 0.0;
    double BareSeconds = 0.0;
    double SyntheticSeconds = 0.0;
    long FixedSteps = 0;
    int Copies = 0;
    int BodiesCopied = 0; // summed over the copies
};

RoundTimes PlayRound(int seed) {
    const auto saves =
        std::filesystem::temp_directory_path() / ("candy-round-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(saves);
    setenv("XDG_DATA_HOME", saves.c_str(), 1);

    RoundTimes times;
    std::vector<WorldCopy> copies;
    double copyingSeconds = 0.0;
    Clock::time_point firstFrame;
    bool hasStarted = false;
    double gameTime = 0.0;

    engine::GameHooks hooks = game::Hooks();
    auto feedInput = hooks.FeedInput;
    hooks.FeedInput = [&, feedInput](engine::Engine& engine) {
        if (!hasStarted) {
            hasStarted = true;
            firstFrame = Clock::now();
        }
        return feedInput(engine);
    };
    auto onFrameEnd = hooks.OnFrameEnd;
    hooks.OnFrameEnd = [&, onFrameEnd](engine::Engine& engine) {
        onFrameEnd(engine);
        gameTime = engine.GetClock().FrameTime();
        if (gameTime >= SNAPSHOT_EVERY * static_cast<double>(copies.size())) {
            if (auto* physics = engine.GetSystem<engine::PhysicsWorld>()) {
                const auto start = Clock::now();
                copies.push_back(CopyWorld(*physics, gameTime));
                copyingSeconds += Seconds(start, Clock::now());
            }
        }
    };
    std::vector<std::string> args = {"candy-ambush", "--headless", "--autoplay", "--seed",
                                     std::to_string(seed)};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    const auto start = Clock::now();
    engine::RunGame(static_cast<int>(argv.size()), argv.data(), hooks);
    const auto end = Clock::now();
    std::filesystem::remove_all(saves);

    times.StartupSeconds = Seconds(start, firstFrame);
    times.RoundSeconds = Seconds(firstFrame, end) - copyingSeconds;
    times.GameSeconds = gameTime;
    const double step = engine::Clock::FIXED_DELTA_TIME;
    for (size_t i = 0; i < copies.size(); ++i) {
        const double until = i + 1 < copies.size() ? copies[i + 1].GameTime : gameTime;
        const long steps = std::lround((until - copies[i].GameTime) / step);
        times.BareSeconds += StepBare(copies[i], steps);
        times.FixedSteps += steps;
        times.BodiesCopied += static_cast<int>(copies[i].Bodies.size());
    }
    times.Copies = static_cast<int>(copies.size());
    times.SyntheticSeconds = StepSyntheticStreet(times.FixedSteps);
    return times;
}

void BM_BotRoundAgainstBareStreetPhysics(benchmark::State& state) {
    const int seed = static_cast<int>(state.range(0));
    RoundTimes times;
    for (auto _ : state) {
        const auto played = bench::RunInChild([seed] { return PlayRound(seed); });
        if (!played || played->RoundSeconds <= 0.0 || played->BareSeconds <= 0.0) {
            state.SkipWithError("the round did not finish in its child process");
            return;
        }
        times = *played;
        state.SetIterationTime(times.RoundSeconds);
    }
    state.counters["game_s"] = times.GameSeconds;
    state.counters["startup_ms"] = times.StartupSeconds * 1000.0;
    state.counters["round_game_s_per_s"] = times.GameSeconds / times.RoundSeconds;
    state.counters["whole_game_s_per_s"] =
        times.GameSeconds / (times.RoundSeconds + times.StartupSeconds);
    state.counters["bare_box2d_game_s_per_s"] = times.GameSeconds / times.BareSeconds;
    state.counters["round_over_bare"] = times.RoundSeconds / times.BareSeconds;
    state.counters["round_over_synthetic"] = times.RoundSeconds / times.SyntheticSeconds;
    state.counters["bodies_per_copy"] =
        times.Copies ? static_cast<double>(times.BodiesCopied) / times.Copies : 0.0;
}
BENCHMARK(BM_BotRoundAgainstBareStreetPhysics)
    ->Arg(1)
    ->ArgName("seed")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                            return *std::min_element(v.begin(), v.end());
                        })
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                            return *std::max_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMillisecond);

} // namespace
