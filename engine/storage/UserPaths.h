#pragma once
// Where the game keeps the player's files, following the freedesktop conventions so saves
// land where Linux users (and their backup tools) expect them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class UserPaths {
public:
    // The game's own folder for preferences and saves: $XDG_DATA_HOME/candy-ambush when that
    // is an absolute path, else ~/.local/share/candy-ambush, else (no HOME at all)
    // ./.candy-ambush. Created on first use; a failure to create it is logged and the path
    // is still returned, so the write that follows reports the real problem.
    static std::filesystem::path DataDir();

    // The game's folder for the player's own settings files: $XDG_CONFIG_HOME/candy-ambush
    // when that is an absolute path, else ~/.config/candy-ambush, else (no HOME at all)
    // ./.candy-ambush-config. Never created: the game only reads what the player put there.
    static std::filesystem::path ConfigDir();

    // Where screenshots go: the user's pictures folder (XDG_PICTURES_DIR from the environment
    // when it is an absolute path, else from user-dirs.dirs), else ~/Pictures if it exists,
    // else DataDir()/screenshots.
    static std::filesystem::path PicturesDir();

    // Makes DataDir() return this folder instead (tests keep away from the real one).
    // An empty path goes back to the normal lookup.
    static void SetDataDirOverride(const std::filesystem::path& path);
};

// The pictures folder named by the text of a user-dirs.dirs file: the last line
// XDG_PICTURES_DIR="..." holding an absolute path or one below "$HOME" (`home`, the value of
// HOME). nullopt when no line names one, or the last names just $HOME ("no such folder").
std::optional<std::filesystem::path>
ParseUserDirsPicturesDir(std::string_view text, const std::optional<std::string>& home);

} // namespace engine
