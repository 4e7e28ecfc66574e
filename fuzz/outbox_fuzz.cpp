// The online clients' outboxes (backend-outbox.json, leaderboard-outbox.json): what the reader
// takes, it writes back and reads again unchanged (players without pending writes are left
// out); what it refuses says why. As a file in the data folder, a refused outbox is moved
// aside unchanged and the client starts empty, so nothing is lost.

#include "FuzzSupport.h"

#include "game/platform/Outbox.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform = game::platform;

namespace {

platform::OutboxContents WithoutEmptySaves(platform::OutboxContents contents) {
    std::erase_if(contents.Saves, [](const auto& save) { return save.second.IsEmpty(); });
    return contents;
}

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
    std::filesystem::create_directories(fuzz::ScratchFolder() / "outbox");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const platform::OutboxReadResult read = platform::ReadOutboxText(text);
    if (!read.IsOk()) {
        FUZZ_CHECK(read.Contents.Saves.empty() && read.Contents.Uploads.empty());
    } else {
        const std::string written = platform::WriteOutboxText(read.Contents);
        const platform::OutboxReadResult again = platform::ReadOutboxText(written);
        FUZZ_CHECK(again.IsOk());
        FUZZ_CHECK(again.Contents == WithoutEmptySaves(read.Contents));
        FUZZ_CHECK(platform::WriteOutboxText(again.Contents) == written);
    }

    // The same text as the file of a client.
    const std::filesystem::path file =
        fuzz::ScratchFolder() / "outbox" / platform::LEADERBOARD_OUTBOX_FILE;
    fuzz::WriteFile(file, text);
    {
        platform::Outbox box(file);
        if (read.IsOk()) {
            FUZZ_CHECK(box.Problem().empty());
            FUZZ_CHECK(box.Saves() == read.Contents.Saves);
            FUZZ_CHECK(box.Uploads() == read.Contents.Uploads);
            FUZZ_CHECK(Others(file).empty());
            // Stored by the client and read by the next run.
            FUZZ_CHECK(box.Store().empty());
            platform::Outbox next(file);
            FUZZ_CHECK(next.Problem().empty());
            FUZZ_CHECK((platform::OutboxContents{next.Saves(), next.Uploads()}) ==
                       WithoutEmptySaves(read.Contents));
        } else {
            FUZZ_CHECK(box.Problem().find(file.string()) != std::string::npos);
            FUZZ_CHECK(box.Problem().find(read.Problem) != std::string::npos);
            FUZZ_CHECK(box.IsEmpty());
            FUZZ_CHECK(!std::filesystem::exists(file));
            const std::vector<std::filesystem::path> aside = Others(file);
            FUZZ_CHECK(aside.size() == 1);
            FUZZ_CHECK(fuzz::ReadFile(aside.front()) == text);
            std::filesystem::remove(aside.front());
        }
    }
    std::filesystem::remove(file);
    return 0;
}
