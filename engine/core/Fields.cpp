#include "engine/core/Fields.h"

#include <cxxabi.h>

#include <algorithm>
#include <map>
#include <typeindex>
#include <vector>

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
// Each type's loader and what it loaded, by path. A scene asks a handful of types for
// thousands of paths, so the type is found by a short walk and the path without a copy.
struct TypeAssets {
    std::type_index Type;
    std::function<LoadResult(std::string_view)> Loader;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> Cache;
};
struct Registry {
    std::vector<TypeAssets> Types;

    TypeAssets* Find(const std::type_info& type) {
        for (TypeAssets& t : Types) {
            if (t.Type == type) {
                return &t;
            }
        }
        return nullptr;
    }
};
Registry& State() {
    static Registry registry;
    return registry;
}
} // namespace

void SetLoader(const std::type_info& type, std::function<LoadResult(std::string_view)> loader) {
    Registry& r = State();
    if (TypeAssets* found = r.Find(type)) {
        found->Loader = std::move(loader);
    } else {
        r.Types.push_back({std::type_index(type), std::move(loader), {}});
    }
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
    // Only paths that passed the check below are ever kept.
    TypeAssets* assets = State().Find(type);
    if (assets) {
        if (auto it = assets->Cache.find(path); it != assets->Cache.end()) {
            return {it->second, {}};
        }
    }
    if (!IsAssetPath(path)) {
        return {nullptr, "asset path '" + std::string(path.substr(0, MAX_PATH_LENGTH)) +
                             "' must be relative to the asset folders, without '..'"};
    }
    if (!assets || !assets->Loader) {
        return {nullptr, "no loader for assets of type " + DemangledTypeName(type)};
    }
    // A loader may load other assets (a sheet's frame loads its sheet); should one set a
    // loader, the list may move, so this runs a copy and finds the entry again after it.
    const auto loader = assets->Loader;
    LoadResult result = loader(path);
    if (result.first) {
        if (TypeAssets* after = State().Find(type)) {
            after->Cache.insert_or_assign(std::string(path), result.first);
        }
    } else if (result.second.empty()) {
        result.second = "asset '" + std::string(path) + "' could not be loaded";
    }
    return result;
}

void ClearCache() {
    for (TypeAssets& t : State().Types) {
        t.Cache.clear();
    }
}
} // namespace Assets

} // namespace engine
