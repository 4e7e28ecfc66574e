// One spawn attempt with a full cast of twenty-eight kinds, all but one alive: the pick
// reads every template's kind, then the character is created, placed and listed. The
// loop removes it again so every attempt sees the same street.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "game/GameModule.h"
#include "game/round/StageManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int KIND_COUNT = 28;

std::string CastScene() {
    std::string templates;
    std::string refs;
    for (int i = 0; i < KIND_COUNT; ++i) {
        const std::string name = "K" + std::to_string(i);
        templates += std::string(i ? "," : "") + "\"" + name + R"(": {"name": ")" + name +
                     R"(", "components": [{"type": "NPC", "UniqueID": )" +
                     std::to_string(1000 + i) + R"(, "_shouldMove": false}]})";
        refs += std::string(i ? "," : "") + R"({"template": ")" + name + R"("})";
    }
    return R"({"templates": {)" + templates + R"(}, "objects": [
        {"name": "Stage", "components": [{"type": "StageManager",
          "_spawnPoints": [{"ref": "Point"}], "_npcTemplates": [)" +
           refs + R"(]}]},
        {"name": "Point", "position": [40, -3, 0]}]})";
}

void BM_SpawnAttemptWithFullCast(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    engine::Engine engine;
    game::RegisterRoundComponents();
    game::RegisterNpcComponents();
    std::string error;
    auto description = engine::SceneLoader::ReadText(CastScene(), "bench.scene.json", error);
    engine.SetScene(std::make_unique<engine::Scene>("Bench"));
    if (!description || !engine::SceneLoader::Populate(engine.GetScene(), *description, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.Tick(0.0); // the scene starts: the first attempt
    game::StageManager& stage = *game::StageManager::Instance;
    stage.SetEnabled(false);
    while (static_cast<int>(stage.NPCInstances.size()) < KIND_COUNT) {
        stage.SpawnNPC({});
    }
    engine::Destroy(stage.NPCInstances.front()->GetGameObject());
    engine.Tick(0.0);
    for (auto _ : state) {
        game::NPC* npc = stage.SpawnNPC({});
        benchmark::DoNotOptimize(npc);
        if (npc) {
            engine::Destroy(npc->GetGameObject());
        }
        engine.Tick(0.0);
    }
    engine::Log::SetEnabled(true);
}
BENCHMARK(BM_SpawnAttemptWithFullCast);

} // namespace
