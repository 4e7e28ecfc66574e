#include "engine/core/DataFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

DataFileResult ReadDataFile(const std::filesystem::path& path, std::size_t maxBytes) {
    DataFileResult result;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        result.IsMissing = true;
        result.Error = path.string() + ": cannot be opened";
        return result;
    }
    if (!std::filesystem::is_regular_file(status)) {
        result.Error = path.string() + ": not a regular file";
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes) {
        result.Error = path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.Error = path.string() + ": cannot be opened";
        return result;
    }
    std::ostringstream text;
    // Copying an empty file marks the copy failed, though nothing went wrong.
    if (size != 0 && (!(text << in.rdbuf()) || in.bad())) {
        result.Error = path.string() + ": cannot be read";
        return result;
    }
    result.Text = text.str();
    if (result.Text.size() > maxBytes) {
        result.Text.clear();
        result.Error = path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
    }
    return result;
}

} // namespace engine
