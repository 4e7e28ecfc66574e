#pragma once
// Reading the files the engine loads (scenes, templates, bindings, controllers, sprite sheets,
// sounds): regular files only, with a size cap, and failures as values.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Such files are small: a larger one is a mistake, and a pipe or device in a file's place
// would never end.
inline constexpr std::size_t MAX_DATA_FILE_BYTES = 16u * 1024u * 1024u;

struct DataFileResult {
    std::string Text;
    std::string Error; // "<path>: what is wrong"; empty on success
    bool IsMissing = false;

    bool IsOk() const { return Error.empty(); }
};

DataFileResult ReadDataFile(const std::filesystem::path& path,
                            std::size_t maxBytes = MAX_DATA_FILE_BYTES);

} // namespace engine
