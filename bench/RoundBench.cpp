// A whole bot round headless, through the same program loop the game runs, against the
// street's physics alone on bare Box2D for the same game time. Both are reported as game
// seconds simulated per real second; their ratio is what everything but physics costs.

#include "engine/app/GameApp.h"
#include "engine/core/Engine.h"
#include "game/GameModule.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float FIXED_STEP = 0.02f;
constexpr int WALKERS = 12; // a busy street on screen and off it
constexpr int CANDIES = 20;

double g_roundGameSeconds = 0.0;
double g_roundRealSeconds = 0.0;

// The game keeps its session in static state, so the round runs once per process.
void PlayRoundOnce() {
    if (g_roundRealSeconds > 0.0) {
        return;
    }
    const auto saves = std::filesystem::temp_directory_path() / "candy-round-bench";
    std::filesystem::remove_all(saves);
    setenv("XDG_DATA_HOME", saves.c_str(), 1);
    engine::GameHooks hooks = game::Hooks();
    auto onFrameEnd = hooks.OnFrameEnd;
    hooks.OnFrameEnd = [onFrameEnd](engine::Engine& engine) {
        onFrameEnd(engine);
        g_roundGameSeconds = engine.GetClock().FrameTime();
    };
    std::vector<std::string> args = {"candy-ambush", "--headless", "--autoplay", "--seed", "1"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    const auto start = std::chrono::steady_clock::now();
    engine::RunGame(static_cast<int>(argv.size()), argv.data(), hooks);
    g_roundRealSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(saves);
}

// The street's bodies: ground, the player, walkers with a sight trigger, bouncing candies.
double StepBareStreet(double gameSeconds) {
    b2World world(b2Vec2(0.0f, -9.81f));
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
    const long steps = static_cast<long>(gameSeconds / FIXED_STEP);
    const auto start = std::chrono::steady_clock::now();
    for (long s = 0; s < steps; ++s) {
        player->SetLinearVelocity({(s / 200) % 2 ? 6.0f : -6.0f, player->GetLinearVelocity().y});
        for (b2Body* w : walkers) {
            if (std::abs(w->GetPosition().x) > 100.0f) {
                w->SetLinearVelocity(-w->GetLinearVelocity());
            }
        }
        world.Step(FIXED_STEP, 8, 3);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BotRoundAgainstBareStreetPhysics(benchmark::State& state) {
    double bareSeconds = 0.0;
    for (auto _ : state) {
        PlayRoundOnce();
        bareSeconds = StepBareStreet(g_roundGameSeconds);
    }
    const double round = g_roundGameSeconds / g_roundRealSeconds;
    const double bare = g_roundGameSeconds / bareSeconds;
    state.counters["game_s"] = g_roundGameSeconds;
    state.counters["round_game_s_per_s"] = round;
    state.counters["bare_box2d_game_s_per_s"] = bare;
    state.counters["bare_over_round"] = bare / round;
}
BENCHMARK(BM_BotRoundAgainstBareStreetPhysics)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
