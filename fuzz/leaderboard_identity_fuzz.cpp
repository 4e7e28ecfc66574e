// The leaderboard client's player identity (leaderboard-player.json): what the reader takes is
// an identity that, written back, reads the same; what it refuses says why, and the file
// that held it is moved aside unchanged, so nothing is lost.

#include "FuzzSupport.h"

#include "game/platform/LeaderboardIdentity.h"
#include "service/LeaderboardService.h"

#include <filesystem>
#include <string>

namespace platform = game::platform;

namespace {

// The files of the scratch folder other than `file`.
std::vector<std::filesystem::path> Others(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> others;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path() != file) {
            others.push_back(entry.path());
        }
    }
    return others;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    std::filesystem::create_directories(fuzz::ScratchFolder() / "identity");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    std::string problem;
    const std::string identity = platform::ReadLeaderboardIdentityText(text, problem);
    if (identity.empty()) {
        FUZZ_CHECK(!problem.empty());
    } else {
        FUZZ_CHECK(problem.empty());
        FUZZ_CHECK(service::LeaderboardService::IsPlayerIdentity(identity));
        std::string again;
        FUZZ_CHECK(platform::ReadLeaderboardIdentityText(
                       platform::WriteLeaderboardIdentityText(identity), again) == identity);
        FUZZ_CHECK(again.empty());
    }

    // The same text as the file in the data folder.
    const std::filesystem::path file =
        fuzz::ScratchFolder() / "identity" / platform::LEADERBOARD_IDENTITY_FILE;
    fuzz::WriteFile(file, text);
    const platform::LoadedIdentity loaded = platform::LoadLeaderboardIdentity(file);
    FUZZ_CHECK(service::LeaderboardService::IsPlayerIdentity(loaded.Identity));
    if (!identity.empty() && size <= 4096) {
        FUZZ_CHECK(loaded.Identity == identity);
        FUZZ_CHECK(loaded.Problem.empty() && !loaded.bNeedsSaving);
        FUZZ_CHECK(Others(file).empty());
    } else {
        // Moved aside as it was, and the reason names the file.
        FUZZ_CHECK(loaded.Problem.find(file.string()) != std::string::npos);
        FUZZ_CHECK(loaded.bNeedsSaving);
        FUZZ_CHECK(!std::filesystem::exists(file));
        const std::vector<std::filesystem::path> aside = Others(file);
        FUZZ_CHECK(aside.size() == 1);
        FUZZ_CHECK(fuzz::ReadFile(aside.front()) == text);
        std::filesystem::remove(aside.front());
    }
    std::filesystem::remove(file);
    return 0;
}
