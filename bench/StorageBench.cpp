// How much a frame pays for preferences: lookups, and the atomic save the engine runs at the
// end of a frame that changed something.

#include "engine/storage/PreferenceFile.h"
#include "engine/storage/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Cycles through the three value types by index: 0 stores the int 0, 1 the float 0.37, 2 the text
// "player 2". Ten entries make four ints, three floats and three texts.
engine::PreferenceEntries MakeEntries(int count) {
    engine::PreferenceEntries entries;
    for (int i = 0; i < count; ++i) {
        std::string key = "HighScore" + std::to_string(i);
        switch (i % 3) {
        case 0:
            entries.emplace(key, i);
            break;
        case 1:
            entries.emplace(key, static_cast<float>(i) * 0.37f);
            break;
        default:
            entries.emplace(key, "player " + std::to_string(i));
            break;
        }
    }
    return entries;
}

// The path is the same for every call within one process, so benchmarks that leave a file here
// would meet it again.
std::filesystem::path ScratchFile() {
    return std::filesystem::temp_directory_path() /
           ("candy-bench-prefs-" + std::to_string(::getpid()) + ".json");
}

void BM_GetInt(benchmark::State& state) {
    const std::filesystem::path file = ScratchFile();
    engine::PreferenceStore store(file);
    for (int i = 0; i < state.range(0); ++i) {
        store.SetInt("HighScore" + std::to_string(i), i);
    }
    for (auto _ : state) {
        // The key exists at both sizes, 10 and 1000, so this times a hit and not the fallback of
        // -1.
        benchmark::DoNotOptimize(store.GetInt("HighScore7", -1));
    }
}
BENCHMARK(BM_GetInt)->Arg(10)->Arg(1000);

void BM_FormatAndParse(benchmark::State& state) {
    const engine::PreferenceEntries entries = MakeEntries(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = engine::FormatPreferences(entries);
        benchmark::DoNotOptimize(engine::ParsePreferences(text));
    }
}
BENCHMARK(BM_FormatAndParse)->Arg(10)->Arg(1000);

// Includes both fsyncs, so it mostly measures the disk under the temporary folder.
void BM_SaveAfterOneChange(benchmark::State& state) {
    const std::filesystem::path file = ScratchFile();
    engine::PreferenceStore store(file);
    // Only the keys are taken from MakeEntries; every value becomes the int 1.
    for (const auto& [key, value] : MakeEntries(static_cast<int>(state.range(0)))) {
        store.SetInt(key, 1);
    }
    int i = 0;
    for (auto _ : state) {
        // The counter differs on every pass, so each Save follows a real change.
        store.SetInt("Counter", ++i);
        benchmark::DoNotOptimize(store.Save());
    }
    // The next call uses the same path and must not start from this run's entries.
    std::filesystem::remove(file);
}
BENCHMARK(BM_SaveAfterOneChange)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
