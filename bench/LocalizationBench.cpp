// The string tables: reading them all (what the loader thread does once per program run) and
// resolving one text once they are loaded (what every label does on a language change).

#include "engine/core/MainThreadQueue.h"
#include "engine/localization/LocaleCatalog.h"
#include "engine/localization/Localization.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// The source tree's tables, found from this file's place in it.
const std::string TABLES =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets/localization").string();

void BM_LoadEveryTable(benchmark::State& state) {
    for (auto _ : state) {
        engine::LocaleCatalog catalog = engine::LoadLocaleCatalog(TABLES);
        benchmark::DoNotOptimize(catalog.Texts.size());
    }
}
BENCHMARK(BM_LoadEveryTable)->Unit(benchmark::kMicrosecond);

void BM_ResolveAText(benchmark::State& state) {
    auto& queue = engine::MainThreadQueue::Instance();
    queue.Reset();
    queue.SetWaitForPendingWork(true);
    engine::Localization service(TABLES);
    service.GetInitializationOperation();
    queue.Drain();
    service.SetSelectedLocale({"ko", ""});
    for (auto _ : state) {
        engine::LocalizedStringOperation text =
            service.GetLocalizedStringAsync("UI", "title.start");
        queue.Drain();
        benchmark::DoNotOptimize(text.Result().size());
    }
}
BENCHMARK(BM_ResolveAText);

} // namespace
