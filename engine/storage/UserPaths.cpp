/*
 * Works out where the game's data, configuration and pictures go, from the XDG variables, then
 * HOME, then the current folder. The environment is read anew on each call, and the one piece of
 * shared state is the data folder override, guarded by its mutex. DataDir and PicturesDir try to
 * create the folder they settle on, apart from an existing Pictures folder under HOME, while
 * ConfigDir just computes a path. PicturesDir falls back to DataDir, so the override reaches it
 * there, but ConfigDir doesn't look at the override.
 */
#include "engine/storage/UserPaths.h"

#include "engine/core/Log.h"
#include "engine/storage/FileIO.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace engine {
namespace {

constexpr const char* APP_FOLDER = "candy-ambush";

struct OverrideState {
    std::mutex Mutex;
    std::filesystem::path DataDir;
};

// A function-local static is built on first use, and the language makes that thread-safe, so the
// mutex exists even for a caller that runs during static initialization.
OverrideState& Override() {
    static OverrideState state;
    return state;
}

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so callers go on to their next choice. The value is
    // copied because a later change to the environment may invalidate getenv's pointer.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// The base-directory rules say relative values must be ignored.
std::optional<std::filesystem::path> AbsoluteEnv(const char* name) {
    std::optional<std::string> value = Env(name);
    if (!value || !std::filesystem::path(*value).is_absolute()) {
        return std::nullopt;
    }
    return std::filesystem::path(*value);
}

bool EnsureFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // Creates missing parents too and reports no error for a folder that already exists, so
    // calling this again is harmless. The is_directory check below covers a path taken by
    // something else.
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        Log::Failure("Cannot create folder '" + folder.string() +
                     "': " + (error ? error.message() : std::string("a file is in the way")));
        return false;
    }
    return true;
}

std::filesystem::path ResolveDataDir() {
    // With XDG_DATA_HOME=/data the result is /data plus the app folder. If it is unset or relative
    // and HOME is /home/player, the result lies under /home/player/.local/share.
    if (std::optional<std::filesystem::path> dataHome = AbsoluteEnv("XDG_DATA_HOME")) {
        return *dataHome / APP_FOLDER;
    }
    if (std::optional<std::string> home = Env("HOME")) {
        return std::filesystem::path(*home) / ".local" / "share" / APP_FOLDER;
    }
    // The last resort is a dot-prefixed folder in the current directory. The error_code overload
    // keeps a failing lookup from throwing, and "." stands in for the path.
    std::error_code error;
    std::filesystem::path here = std::filesystem::current_path(error);
    return (error ? std::filesystem::path(".") : here) / ("." + std::string(APP_FOLDER));
}

// Shared by ConfigDir and ConfiguredPicturesDir. Empty when neither variable helps, because the
// two treat that case differently: one has a fallback folder, the other gives up.
std::optional<std::filesystem::path> ConfigHome() {
    if (std::optional<std::filesystem::path> configHome = AbsoluteEnv("XDG_CONFIG_HOME")) {
        return configHome;
    }
    if (std::optional<std::string> home = Env("HOME")) {
        return std::filesystem::path(*home) / ".config";
    }
    return std::nullopt;
}

// Reads a shell-style double-quoted value, undoing backslash escapes.
std::optional<std::string> Unquote(std::string_view text) {
    if (text.size() < 2 || text.front() != '"') {
        return std::nullopt;
    }
    std::string out;
    // Starts after the opening quote and stops at the first unescaped one, ignoring whatever
    // follows it. A backslash makes the next character literal, so "a\"b" yields a"b. Running off
    // the end means the closing quote is missing, and the value is refused.
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            return out;
        }
        if (c == '\\' && i + 1 < text.size()) {
            c = text[++i];
        }
        out.push_back(c);
    }
    return std::nullopt;
}

// True for an empty rest and for one made of slashes alone, so $HOME, $HOME/ and $HOME// are
// treated alike.
bool IsJustHome(std::string_view rest) {
    return rest.find_first_not_of('/') == std::string_view::npos;
}

// The part after "$HOME": must be empty or start with a slash ("$HOMEWORK" is no match).
std::optional<std::filesystem::path> UnderHome(std::string_view rest,
                                               const std::optional<std::string>& home) {
    // IsJustHome has to run before front(), which is undefined on an empty view.
    if (!home || IsJustHome(rest) || rest.front() != '/') {
        return std::nullopt;
    }
    // The leading slashes must go, because joining a path with an absolute one discards the left
    // side: "/home/player" / "/Pictures" would be just "/Pictures".
    return std::filesystem::path(*home) / std::string(rest.substr(rest.find_first_not_of('/')));
}

std::optional<std::filesystem::path> ConfiguredPicturesDir() {
    std::optional<std::filesystem::path> configHome = ConfigHome();
    if (!configHome) {
        return std::nullopt;
    }
    ReadResult file = ReadTextFile(*configHome / "user-dirs.dirs");
    // A missing or unreadable file simply means nothing is configured, so PicturesDir moves on to
    // its next choice.
    if (!file.IsOk()) {
        return std::nullopt;
    }
    return ParseUserDirsPicturesDir(file.Text, Env("HOME"));
}

} // namespace

// user-dirs.dirs holds lines like XDG_PICTURES_DIR="$HOME/Pictures": either an absolute
// path or one starting with $HOME. A value of just $HOME means "no such folder".
std::optional<std::filesystem::path>
ParseUserDirsPicturesDir(std::string_view text, const std::optional<std::string>& home) {
    // Each usable line replaces the one before, so the last one wins. Malformed lines are skipped
    // and leave an earlier result standing.
    std::optional<std::filesystem::path> found;
    std::istringstream lines{std::string(text)};
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(lines, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        // The npos test must come first, since compare() throws when its start lies beyond the end
        // of a blank line. Commented-out lines start with # and so don't match the key.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) {
            continue;
        }
        std::optional<std::string> value =
            Unquote(std::string_view(line).substr(start + key.size()));
        if (!value) {
            continue;
        }
        if (value->starts_with("$HOME")) {
            std::optional<std::filesystem::path> underHome = UnderHome(value->substr(5), home);
            // 5 is the length of "$HOME". A bare $HOME clears an earlier result, because it says
            // there is no such folder, while $HOMEWORK/x passes neither test and changes nothing.
            if (underHome || IsJustHome(value->substr(5))) {
                found = underHome;
            }
        } else if (std::filesystem::path(*value).is_absolute()) {
            found = std::filesystem::path(*value);
        }
    }
    return found;
}

std::filesystem::path UserPaths::DataDir() {
    std::filesystem::path folder;
    {
        // The lock covers just the copy of the path, so no other thread waits for the disk work
        // below.
        std::lock_guard lock(Override().Mutex);
        folder = Override().DataDir;
    }
    if (folder.empty()) {
        folder = ResolveDataDir();
    }
    // The path is returned even if the folder can't be created. The failure is logged here, and
    // the caller meets it when using the folder.
    EnsureFolder(folder);
    return folder;
}

std::filesystem::path UserPaths::ConfigDir() {
    if (std::optional<std::filesystem::path> configHome = ConfigHome()) {
        return *configHome / APP_FOLDER;
    }
    // The "-config" suffix keeps this fallback apart from the data folder that ResolveDataDir
    // would place in the same directory.
    std::error_code error;
    std::filesystem::path here = std::filesystem::current_path(error);
    return (error ? std::filesystem::path(".") : here) /
           ("." + std::string(APP_FOLDER) + "-config");
}

std::filesystem::path UserPaths::PicturesDir() {
    // As in xdg-user-dirs, the environment wins over the file.
    if (std::optional<std::string> fromEnvironment = Env("XDG_PICTURES_DIR")) {
        const std::filesystem::path folder(*fromEnvironment);
        // A relative path or a folder that can't be created isn't final; the search goes on with
        // the next source.
        if (folder.is_absolute() && EnsureFolder(folder)) {
            return folder;
        }
    }
    if (std::optional<std::filesystem::path> configured = ConfiguredPicturesDir()) {
        if (EnsureFolder(*configured)) {
            return *configured;
        }
    }
    if (std::optional<std::string> home = Env("HOME")) {
        std::filesystem::path pictures = std::filesystem::path(*home) / "Pictures";
        std::error_code error;
        // This guessed folder is used only if it already exists. Unlike the configured ones above,
        // it isn't created.
        if (std::filesystem::is_directory(pictures, error)) {
            return pictures;
        }
    }
    std::filesystem::path screenshots = DataDir() / "screenshots";
    EnsureFolder(screenshots);
    return screenshots;
}

// An empty path removes the override, since DataDir takes an empty value as none set. Paths
// already handed out don't change.
void UserPaths::SetDataDirOverride(const std::filesystem::path& path) {
    std::lock_guard lock(Override().Mutex);
    Override().DataDir = path;
}

} // namespace engine
