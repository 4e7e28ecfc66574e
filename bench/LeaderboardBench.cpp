// The leaderboard browser: showing a full page of 100 entries (rows made from the template,
// ranks, names, scores and dates written, the old rows gone at the end of the frame), and
// writing one upload time in a culture's full date and short time.

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/localization/LocalizationComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/GameModule.h"
#include "game/leaderboard/LeaderboardManager.h"
#include "game/leaderboard/UploadTimeText.h"
#include "game/platform/Services.h"
#include "service/Log.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Two steps up from this source file, which is the root of the source tree. The benchmark
// therefore needs that tree in place when it runs, not just when it is built.
const std::filesystem::path SOURCE = std::filesystem::path(__FILE__).parent_path().parent_path();

// The stage's canvas with only its leaderboard panel (the unit picture left out: its
// picture is drawn at build time).
std::string BrowserScene() {
    // Reads the real stage file, so a change to the panel or to the row template there also
    // changes what is measured.
    std::ifstream file(SOURCE / "assets/scenes/Stage.scene.json");
    const nlohmann::json stage = nlohmann::json::parse(file);
    nlohmann::json canvas;
    for (const nlohmann::json& object : stage["objects"]) {
        if (object["name"] == "Canvas") {
            canvas = object;
        }
    }
    nlohmann::json panel;
    for (const nlohmann::json& child : canvas["children"]) {
        if (child["name"] == "Leaderboard Panel") {
            panel = child;
        }
    }
    // The component is picked by position, the third in the panel's list. If the stage file
    // reorders them, this index has to follow.
    panel["components"][2].erase("_unitImageSprites");
    // Replaces the canvas's other children but keeps its own components, so the panel still sits
    // under a working canvas.
    canvas["children"] = nlohmann::json::array({panel});
    nlohmann::json scene;
    // The rows are made from this template, so it has to come along with the panel.
    scene["templates"]["Leaderboard Row"] = stage["templates"]["Leaderboard Row"];
    scene["objects"] = nlohmann::json::array({canvas});
    return scene.dump();
}

void BM_ShowAPageOf100Entries(benchmark::State& state) {
    // The engine and the services log separately, so both sinks are silenced here and both are
    // cleared at the end.
    engine::Log::SetSink([](const engine::LogEntry&) {});
    service::SetLogSink([](service::LogLevel, std::string_view) {});
    std::string folder = (std::filesystem::temp_directory_path() / "candy-bench-XXXXXX").string();
    // mkdtemp replaces the six X's in the string's own buffer and creates the folder, so the
    // services write to a new folder of their own, which is removed afterwards.
    folder = ::mkdtemp(folder.data());
    game::platform::ServiceConfig config;
    game::platform::Services::Start(config, folder);
    {
        engine::Engine engine;
        // The scene names its components by type, so these registrations have to come before it is
        // populated.
        engine::RegisterUiComponents();
        engine::RegisterLocalizationComponents();
        game::RegisterLeaderboardComponents();
        std::string error;
        auto description = engine::SceneLoader::ReadText(BrowserScene(), "browser", error);
        // The scene is set before Populate, which fills the engine's current scene.
        engine.SetScene(std::make_unique<engine::Scene>("Browser"));
        if (!description ||
            !engine::SceneLoader::Populate(engine.GetScene(), *description, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto* manager = engine.GetScene()
                            .Find("Canvas/Leaderboard Panel")
                            ->GetComponent<game::LeaderboardManager>();
        // The panel is opened and given one frame before timing starts, so that cost stays out of
        // the result.
        manager->Open();
        engine.Tick(1.0 / 60.0);
        std::vector<game::platform::LeaderboardEntry> page;
        // A full page: scores fall from 1000 to 901, ranks run from 1 to 100 and the times lie an
        // hour apart. Just the entry with rank 8 has its last flag set.
        for (int i = 0; i < 100; ++i) {
            page.push_back({"Sneaky Pumpkin " + std::to_string(i), 1000 - i,
                            1767225599u - static_cast<std::uint64_t>(i) * 3600,
                            std::string(64, 'a'), i + 1, i == 7});
        }
        for (auto _ : state) {
            manager->OnLeaderboardLoaded(page);
            // The tick belongs to the measurement: old rows go at the end of the frame, so without
            // it they would pile up from one page to the next.
            engine.Tick(1.0 / 60.0);
        }
    }
    // Comes after the block has destroyed the engine and its components, and before the folder the
    // services were given is removed.
    game::platform::Services::ShutDown();
    std::filesystem::remove_all(folder);
    service::SetLogSink(nullptr);
    engine::Log::SetSink(nullptr);
}
BENCHMARK(BM_ShowAPageOf100Entries)->Unit(benchmark::kMillisecond);

void BM_FormatAnUploadTime(benchmark::State& state) {
    // Moves on by a second per call, so no two calls format the same time.
    std::uint64_t seconds = 1767225599;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::FormatUploadTime(seconds++, "ko-KR"));
    }
}
BENCHMARK(BM_FormatAnUploadTime)->Unit(benchmark::kMicrosecond);

} // namespace
