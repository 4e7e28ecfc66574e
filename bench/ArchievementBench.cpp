// The achievement records: writing and reading the stored value of all 22 (each save and
// the receipt at start-up), one progress report from gameplay, and taking up what was
// earned before the player's data arrived.

#include "game/data/ArchievementJson.h"
#include "game/data/DataManager.h"

#include <benchmark/benchmark.h>

namespace {

using A = game::ArchievementInfo::EID;

game::ArchievementMap AllRecords() {
    game::ArchievementMap records;
    for (A id : game::ArchievementInfo::All()) {
        game::ArchievementProgress record(id);
        record.CurrentProgress = 40 + static_cast<int>(id);
        record.bCleared = static_cast<int>(id) % 3 == 0;
        records[id] = record;
    }
    return records;
}

void BM_WriteAllRecords(benchmark::State& state) {
    const game::ArchievementMap records = AllRecords();
    for (auto _ : state) {
        std::string text = game::WriteArchievementJson(records);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_WriteAllRecords)->Unit(benchmark::kMicrosecond);

void BM_ReadAllRecords(benchmark::State& state) {
    const std::string text = game::WriteArchievementJson(AllRecords());
    for (auto _ : state) {
        auto read = game::ReadArchievementJson(text);
        benchmark::DoNotOptimize(read.Records->size());
    }
}
BENCHMARK(BM_ReadAllRecords)->Unit(benchmark::kMicrosecond);

void BM_ReportProgress(benchmark::State& state) {
    game::DataManager::Reset();
    game::DataManager::OnBackendDataReceive({});
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            game::DataManager::AddArchievementProgress(A::Urameshiya, 1, true));
    }
    game::DataManager::Reset();
}
BENCHMARK(BM_ReportProgress);

// Reports made before the data arrives (state.range(0) of them), then the receipt that
// applies them to the stored records.
void BM_ReceiveAfterEarlyReports(benchmark::State& state) {
    const std::string stored = game::WriteArchievementJson(AllRecords());
    for (auto _ : state) {
        state.PauseTiming();
        game::DataManager::Reset();
        for (int i = 0; i < state.range(0); ++i) {
            game::DataManager::AddArchievementProgress(i % 2 ? A::Urameshiya : A::ShyKedama, 1,
                                                       true);
        }
        state.ResumeTiming();
        game::DataManager::OnBackendDataReceive({{"Archievement", stored}});
    }
    game::DataManager::Reset();
}
BENCHMARK(BM_ReceiveAfterEarlyReports)->Arg(0)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
