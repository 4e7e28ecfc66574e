#include "engine/core/Fields.h"

#include <cxxabi.h>

#include <algorithm>
#include <map>
#include <typeindex>

namespace engine {

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    if (text.rfind("engine::", 0) == 0) {
        text = text.substr(8);
    }
    return text;
}

namespace Assets {
namespace {
struct Registry {
    std::map<std::type_index, std::function<LoadResult(std::string_view)>> Loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> Cache;
};
Registry& State() {
    static Registry registry;
    return registry;
}
} // namespace

void SetLoader(const std::type_info& type, std::function<LoadResult(std::string_view)> loader) {
    State().Loaders[type] = std::move(loader);
    ClearCache();
}

bool IsAssetPath(std::string_view path) {
    if (path.empty() || path.size() > MAX_PATH_LENGTH || path.front() == '/' ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    // A ".." between slashes (or at either end) would climb out; every asset reference of
    // every instantiated object comes through here, so the parts are not made into paths.
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (path.substr(start, slash - start) == "..") {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

LoadResult Load(const std::type_info& type, std::string_view path) {
    if (!IsAssetPath(path)) {
        return {nullptr, "asset path '" + std::string(path.substr(0, MAX_PATH_LENGTH)) +
                             "' must be relative to the asset folders, without '..'"};
    }
    Registry& r = State();
    auto key = std::make_pair(std::type_index(type), std::string(path));
    if (auto it = r.Cache.find(key); it != r.Cache.end()) {
        return {it->second, {}};
    }
    auto loader = r.Loaders.find(type);
    if (loader == r.Loaders.end() || !loader->second) {
        return {nullptr, "no loader for assets of type " + DemangledTypeName(type)};
    }
    LoadResult result = loader->second(path);
    if (result.first) {
        r.Cache[key] = result.first;
    } else if (result.second.empty()) {
        result.second = "asset '" + std::string(path) + "' could not be loaded";
    }
    return result;
}

void ClearCache() {
    State().Cache.clear();
}
} // namespace Assets

} // namespace engine
