#pragma once
// An object hierarchy described in data, instantiated at run time.
// Templates come from scene files (see SceneLoader.h for the format).

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

struct Template {
    std::string Name;
    std::string SourceFile;
    std::shared_ptr<const nlohmann::json> Description; // one object, with children
};

// A reference to a template of the running scene (by name in scene files).
struct TemplateRef {
    std::string Name;
    std::shared_ptr<const Template> Value;
    explicit operator bool() const { return Value != nullptr; }
};

} // namespace engine
