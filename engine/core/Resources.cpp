/*
 * Walks the asset folders in their configured order, keeps the first path met for each name and
 * sorts the result at the end. The disk is read again on each call.
 */
#include "engine/core/Resources.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace engine::Resources {

std::vector<Found> List(std::string_view folder, std::string_view extension) {
    namespace fs = std::filesystem;
    std::vector<Found> found;
    const Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        return found;
    }
    std::set<std::string> names;
    for (const std::string& root : engine->Settings().AssetFolders) {
        const fs::path directory = fs::path(root) / fs::path(folder);
        // With an error code a missing directory ends the loop quietly instead of throwing.
        std::error_code error;
        for (fs::directory_iterator it(directory, error), end; !error && it != end;
             it.increment(error)) {
            const std::string file = it->path().filename().string();
            // The size test leaves out a file named just ".json", which has no name before its
            // extension.
            if (!it->is_regular_file(error) || file.size() <= extension.size() ||
                !file.ends_with(extension)) {
                continue;
            }
            // The generic form uses forward slashes, so names compare alike on every platform.
            const std::string name = (fs::path(folder) / file).generic_string();
            if (names.insert(name).second) {
                found.push_back({name, it->path().string()});
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.Name < b.Name; });
    return found;
}

} // namespace engine::Resources
