// Achievement catalogue entries (assets/Archievements/*.json): an entry that reads names a
// real achievement and both of its texts; one that does not says which file and why.

#include "FuzzSupport.h"

#include "game/data/ArchievementManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const game::ArchievementInfoResult read =
        game::ReadArchievementInfo(fuzz::AsText(data, size), "fuzz.json");
    if (!read.Info) {
        FUZZ_CHECK(read.Error.rfind("fuzz.json: ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(!game::ArchievementInfo::NameOf(read.Info->eID).empty());
    FUZZ_CHECK(read.Info->eID != game::ArchievementInfo::EID::None);
    FUZZ_CHECK(!read.Info->Title.IsEmpty() && !read.Info->Description.IsEmpty());
    return 0;
}
