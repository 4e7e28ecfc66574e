#pragma once
// Finds every asset of one kind in a named resource folder, across the running engine's
// asset folders (built assets first, then the source tree).

#include <string>
#include <string_view>
#include <vector>

namespace engine::Resources {

struct Found {
    std::string Name; // relative to the asset folders: "Archievements/ShyKedama.json"
    std::string Path; // the file to read
};

// The regular files directly in folder whose names end with extension (".json"), sorted
// by name. A name present in several asset folders counts once: the first folder's, as
// Engine::ResolveAssetPath would find it. Empty without a running engine or such a folder.
std::vector<Found> List(std::string_view folder, std::string_view extension);

} // namespace engine::Resources
