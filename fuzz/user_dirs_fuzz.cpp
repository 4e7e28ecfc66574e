// The user-dirs.dirs file of the player's settings folder, where screenshots find the pictures
// folder: whatever the file holds, the folder named is absolute (below the home folder when
// it starts with $HOME), or there is none.

#include "FuzzSupport.h"

#include "engine/storage/UserPaths.h"

#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::string home = "/home/fuzz";
    const std::optional<std::filesystem::path> found = engine::ParseUserDirsPicturesDir(text, home);
    if (found) {
        FUZZ_CHECK(found->is_absolute());
        FUZZ_CHECK(found->string().find("$HOME") != 0);
    }
    // Without a home folder only absolute values count.
    const std::optional<std::filesystem::path> homeless =
        engine::ParseUserDirsPicturesDir(text, std::nullopt);
    if (homeless) {
        FUZZ_CHECK(homeless->is_absolute());
        FUZZ_CHECK(found.has_value());
    }
    // A line XDG_PICTURES_DIR="$HOME/..." names the same place below any home folder.
    const std::optional<std::filesystem::path> elsewhere =
        engine::ParseUserDirsPicturesDir(text, std::string("/srv/other"));
    FUZZ_CHECK(found.has_value() == elsewhere.has_value());
    if (found && found->string().starts_with(home + "/")) {
        FUZZ_CHECK(elsewhere->string() == "/srv/other" + found->string().substr(home.size()) ||
                   *elsewhere == *found);
    }
    return 0;
}
