// What the embedded services cost on the services' thread: an achievement save (one
// synchronous transaction on disk), a leaderboard upload, and a page read on boards of
// 10,000 and 100,000 entries (first page and a deep page, all time and one week).

#include "service/Backend.h"
#include "service/LeaderboardService.h"
#include "service/sqlite/SqliteStorage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// One scratch set of services in a folder of its own. The folder name joins the benchmark's name
// and the process id, so boards alive at the same time in this process do not share a database.
struct Bench {
    std::filesystem::path Folder;
    std::shared_ptr<service::SqliteStorage> Storage;
    // Upload advances this clock itself. BM_SaveAchievements hands the same clock to its backend,
    // so one Advance moves time for everything built on this Bench.
    std::shared_ptr<service::ManualClock> Clock = std::make_shared<service::ManualClock>();
    std::unique_ptr<service::LeaderboardService> Boards;
    std::string BoardKey;

    explicit Bench(const std::string& name) {
        Folder = std::filesystem::temp_directory_path() /
                 ("candy-bench-service-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        Storage = service::SqliteStorage::Open(Folder / "store.sqlite3").Value();
        Boards = std::make_unique<service::LeaderboardService>(Storage, Clock);
        BoardKey = Boards->CreateBoard("Bench").Value().PublicKey;
    }
    ~Bench() {
        // Boards and Storage are let go before the folder that holds the database is removed. A
        // backend declared after the Bench, as in BM_SaveAchievements, is destroyed earlier still.
        Boards.reset();
        Storage.reset();
        std::filesystem::remove_all(Folder);
    }

    void Fill(int entries) {
        for (int i = 0; i < entries; ++i) {
            Upload(i, false);
        }
    }
    void Upload(int i, bool bWantRank = true) {
        // Time moves only on every seventh upload: 0 to 6 share one reading, 7 to 13 the next.
        Clock->Advance(i % 7 == 0 ? 60 : 0);
        // Each upload comes from a new identity, so entries do not replace one another.
        auto identity = service::LeaderboardService::NewPlayerIdentity().Value();
        // The factor shares no divisor with 5000, so 5,000 uploads in a row get 5,000 different
        // scores in scattered order: i = 1 gives 2919, i = 2 gives 838. A board of 10,000 holds
        // each score twice. The largest product, 99,999 * 7919, still fits an int.
        auto receipt = Boards->Upload({BoardKey, identity, "player " + std::to_string(i),
                                       (i * 7919) % 5000, "tag", bWantRank});
        if (!receipt) {
            std::abort();
        }
    }
};

void BM_SaveAchievements(benchmark::State& state) {
    Bench bench("save");
    service::Backend backend(bench.Storage, bench.Clock, {"Bench"});
    const std::string ticket =
        backend.LoginWithCustomId({"Bench", "device", true}).Value().SessionTicket;
    const std::string json(1400, 'x'); // about the size of 22 progress records
    for (auto _ : state) {
        bench.Clock->Advance(1); // a save that changes nothing would write nothing
        auto saved = backend.UpdatePlayerData(ticket, {{{"Archievement", json}}, {}});
        if (!saved) {
            state.SkipWithError(saved.GetError().Message.c_str());
            break;
        }
    }
}
BENCHMARK(BM_SaveAchievements)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Upload(benchmark::State& state) {
    Bench bench("upload");
    int i = 0;
    for (auto _ : state) {
        // The board grows while it is measured, from empty to 500 entries, so the fixed iteration
        // count is part of the result. The rank is asked for here, unlike in Fill.
        bench.Upload(i++);
    }
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond)->Iterations(500);

// Arguments: entries on the board, skip, period in days.
void BM_ReadPage(benchmark::State& state) {
    // Kept between calls, because the library may call this function several times for one result
    // and three argument sets share each size. The slow fill then happens once per size, outside
    // the timed loop.
    static std::map<int, std::unique_ptr<Bench>> filled;
    const int entries = static_cast<int>(state.range(0));
    auto& bench = filled[entries];
    if (!bench) {
        bench = std::make_unique<Bench>("page-" + std::to_string(entries));
        bench->Fill(entries);
    }
    const service::EntryQuery query{bench->BoardKey, "", static_cast<std::int32_t>(state.range(1)),
                                    100, static_cast<std::int32_t>(state.range(2))};
    for (auto _ : state) {
        auto page = bench->Boards->GetEntries(query);
        // The deepest skip, 9,900 of 10,000, still leaves a hundred entries, so an empty page
        // means something failed.
        if (!page || page.Value().empty()) {
            state.SkipWithError("the page read failed");
            break;
        }
    }
}
BENCHMARK(BM_ReadPage)
    ->Unit(benchmark::kMillisecond)
    ->Args({10'000, 0, 0})
    ->Args({10'000, 9'900, 0})
    ->Args({10'000, 0, 7})
    ->Args({100'000, 0, 0})
    ->Args({100'000, 99'900, 0})
    ->Args({100'000, 0, 7});

} // namespace
