#pragma once
// An object hierarchy described in data, instantiated at run time.
// Templates come from scene files (see SceneLoader.h for the format).

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

// What building a template once without a problem looked up in its description (the
// loader's own; see SceneLoader.cpp). Templates are built again at every spawn.
struct TemplateReading;

struct Template {
    std::string Name;
    std::string SourceFile;
    std::shared_ptr<const nlohmann::json> Description; // one object, with children
    // Kept by the loader after the first build without problems, so later builds find the
    // same things without searching again; it belongs to this description, which never
    // changes while it is shared.
    mutable std::shared_ptr<const TemplateReading> Reading;
};

// A reference to a template of the running scene (by name in scene files).
struct TemplateRef {
    std::string Name;
    std::shared_ptr<const Template> Value;
    explicit operator bool() const { return Value != nullptr; }
};

} // namespace engine
