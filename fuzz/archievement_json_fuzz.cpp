// The stored achievement progress (the back-end's "Archievement" value): what the reader
// takes, it writes back and reads again unchanged; what it refuses says why.

#include "FuzzSupport.h"

#include "game/data/ArchievementJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const game::ArchievementJsonResult read = game::ReadArchievementJson(fuzz::AsText(data, size));
    if (!read.IsOk()) {
        FUZZ_CHECK(!read.Error.empty());
        return 0;
    }
    const std::string written = game::WriteArchievementJson(*read.Records);
    const game::ArchievementJsonResult again = game::ReadArchievementJson(written);
    FUZZ_CHECK(again.IsOk());
    FUZZ_CHECK(*again.Records == *read.Records);
    FUZZ_CHECK(game::WriteArchievementJson(*again.Records) == written);
    return 0;
}
