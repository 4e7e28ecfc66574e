#pragma once
// Reads scene files and builds their objects and templates.
//
// A scene file (assets/scenes/<Name>.scene.json):
//   {
//     "templateFiles": ["templates/candies.json"],  // optional, each {"templates": {...}}
//     "templates": { "Candy": <object> },          // instantiated at run time
//     "objects":   [ <object>, ... ]                // created when the scene loads
//   }
// An object:
//   { "name": "Player", "tag": "Player", "layer": 0, "active": true,
//     "position": [0, -4, 0], "rotation": 0, "scale": [1, 1, 1],
//     "components": [ { "type": "PlayerController", "enabled": true, "_speed": 5 } ],
//     "children": [ <object>, ... ] }
// Component fields stand beside "type" and "enabled", named as the component's
// VisitFields declares them. Values:
//   numbers, true/false, "text", [x, y(, z(, w))] vectors, colours as [r, g, b(, a)] in
//   0..1 or "#RRGGBB(AA)", assets as their path ("art/tree.png"), templates as
//   {"template": "Candy"}, lists as arrays, records as objects, and references to
//   objects or their components as {"ref": "Path/To/Object"}:
//     "./Child"  relative to the object that holds the component ("." is itself)
//     "Child"    in a template: relative to the template's root ("" is the root)
//     "Root/Child" in the scene: from a root object of the scene
// Loading checks everything (unknown components, unknown fields, wrong types,
// missing references, templates and assets) and reports the file, the object and
// the field of the first problems found.

#include "engine/core/Template.h"
#include "engine/math/Vector.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;

struct SceneDescription {
    std::string File;
    nlohmann::json Objects = nlohmann::json::array();
    std::vector<std::shared_ptr<const Template>> Templates;
};

namespace SceneLoader {

// Reads and checks a scene file; on failure returns nothing and says why.
std::optional<SceneDescription> ReadFile(const std::string& path, std::string& error);
// The same from text already in memory (tests); file names the source in messages.
std::optional<SceneDescription> ReadText(const std::string& text, const std::string& file,
                                         std::string& error);
// Adds the templates to the scene and creates its objects, waking the active ones.
bool Populate(Scene& scene, const SceneDescription& description, std::string& error);

// How a scene is loaded by name: its objects are checked as they are built into the new
// scene, not built once more in a scratch scene first. ReadFileToBuild checks all but the
// scene's own objects and leaves its templates' problems in templateErrors; BuildScene
// builds the objects into `scene` (not running yet) and, when neither they nor the
// templates have a problem, calls `start` (which makes it the running scene) and wakes
// them. Otherwise it removes them and gives every problem, as ReadFile would have.
std::optional<SceneDescription> ReadFileToBuild(const std::string& path,
                                                std::vector<std::string>& templateErrors,
                                                std::string& error);
bool BuildScene(Scene& scene, const SceneDescription& description,
                const std::vector<std::string>& templateErrors, const std::function<void()>& start,
                std::string& error);
// Builds one copy of a template; returns its root, or nullptr with a reason.
GameObject* Instantiate(Scene& scene, const Template& source, Vector3 position, float rotation,
                        Transform* parent, std::string& error);

} // namespace SceneLoader
} // namespace engine
