#pragma once
// Whole-file reads and crash-safe whole-file writes for small user files (preferences,
// saves, screenshots). Failures come back as values with a readable message, never as
// exceptions, so a broken disk or a hand-edited file can't take the game down.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Refuses files larger than this unless told otherwise: user files are small, and a huge
// one is more likely a mistake than something to pull into memory.
inline constexpr std::size_t DEFAULT_MAX_READ_BYTES = 64u * 1024u * 1024u;

struct ReadResult {
    std::string Text;
    std::string Error; // empty on success
    // The file simply isn't there (nor is its folder); callers that treat "no file yet" as
    // normal check this.
    bool IsMissing = false;

    bool IsOk() const { return Error.empty(); }
};

struct WriteResult {
    std::string Error; // empty on success

    bool IsOk() const { return Error.empty(); }
};

ReadResult ReadTextFile(const std::filesystem::path& path,
                        std::size_t maxBytes = DEFAULT_MAX_READ_BYTES);

// Replaces the file's contents so that a crash or power cut at any moment leaves either the
// old file or the new one, never a mix: the bytes go to a temporary file in the same folder,
// which is flushed to disk and then renamed over the target, and the folder itself is synced
// so the rename survives. On failure the target is untouched and no temporary file remains.
// The parent folder must already exist. A file that is replaced keeps its permissions (a
// private 0600 file stays private); a new one follows the umask.
WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that WriteFileAtomically left next to path when its process
// was killed half-way: those whose writer is gone, or older than an hour. Returns how many.
int RemoveStaleTemporaries(const std::filesystem::path& path);

} // namespace engine
