#include "game/GameModule.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/platform/HeadlessSession.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

#include <memory>

namespace game {
namespace {

// The street's collision layers (objects name theirs in the scene): candies bounce on
// the ground and are picked up by the player's hit box, but never shove the player.
void SetUpLayers() {
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (world) {
        world->IgnoreLayerCollision(C::LAYER_CANDY, C::LAYER_PLAYER);
    }
}

HeadlessSession& Session() {
    static HeadlessSession session;
    return session;
}

constexpr const char* EXTRA_USAGE = R"(
Headless rounds (with --headless):
  --rounds K            play K rounds, pressing the result panel's retry control between them
  --script FILE         timed input: lines "<seconds> stick|press|hold|key|click ..." (see README)
  --report json         print one JSON object per round on its own line (standard output)
)";

} // namespace

void RegisterGameComponents() {
    RegisterRoundComponents();
    RegisterPlayerComponents();
    RegisterNpcComponents();
    RegisterCandyComponents();
    RegisterPresentationComponents();
    RegisterLeaderboardComponents();
    RegisterDataComponents();
}

engine::GameHooks Hooks() {
    engine::GameHooks hooks;
    hooks.ExtraOptionsWithValue = {"--rounds", "--script", "--report"};
    hooks.ExtraUsage = EXTRA_USAGE;
    hooks.RegisterComponents = RegisterGameComponents;
    hooks.OnStart = [](engine::Engine&, const engine::CommandLine& options, std::string& error) {
        // The stage manager seeds the generator again when it is created; --seed N must win.
        StageManager::SeedOverride = options.Seed;
        SetUpLayers();
        return Session().Configure(options, error);
    };
    hooks.FeedInput = [](engine::Engine& engine) {
        if (!Session().IsActive()) {
            return false;
        }
        Session().FeedInput(engine, engine::GetInput());
        return true;
    };
    hooks.OnFrameEnd = [](engine::Engine& engine) {
        if (Session().IsActive()) {
            Session().AfterFrame(engine);
        }
    };
    return hooks;
}

} // namespace game
