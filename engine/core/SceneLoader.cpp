#include "engine/core/SceneLoader.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/DataFile.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <set>

namespace engine {

using nlohmann::json;

namespace {
constexpr size_t MAX_REPORTED_ERRORS = 8;

std::string JoinErrors(const std::vector<std::string>& errors) {
    std::string out;
    for (size_t i = 0; i < errors.size() && i < MAX_REPORTED_ERRORS; ++i) {
        out += (i ? "\n" : "") + errors[i];
    }
    if (errors.size() > MAX_REPORTED_ERRORS) {
        out += "\n(" + std::to_string(errors.size() - MAX_REPORTED_ERRORS) + " more problems)";
    }
    return out;
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    DataFileResult read = ReadDataFile(path);
    if (!read.IsOk()) {
        error = read.Error;
        return false;
    }
    text = std::move(read.Text);
    return true;
}

// One lookup where contains() and operator[] would make two; templates are built this way
// many times a round.
// The key as a view: a plain char pointer would be measured again at every comparison.
const json* Member(const json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
} // namespace

namespace {
// An object's keys, found in one walk over them (templates are built this way for every
// spawn); a key it does not know leaves them all null.
enum ObjectKey { NAME, TAG, LAYER, ACTIVE, POSITION, ROTATION, SCALE, COMPONENTS, CHILDREN };
constexpr std::string_view OBJECT_KEYS[] = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
using ObjectKeys = std::array<const json*, std::size(OBJECT_KEYS)>;
} // namespace

// What one build of a template without a problem looked up in its description: each object's
// keys and each component's type, factory, "enabled" and fields, in the order the build met
// them. A later build of the same description finds them here instead of searching; each
// entry names the value it was read from, and from one that differs the build reads afresh.
struct TemplateReading {
    // The description read; it is kept, so no other can come to lie at its address.
    std::shared_ptr<const json> Source;
    struct Object {
        const json* Description;
        ObjectKeys Keys;
    };
    struct Made {
        const json* Description;
        const json* Type;
        const json* Enabled;
        const ComponentRegistry::Factory* Factory;
        FieldLookups Fields;
    };
    std::vector<Object> Objects;
    std::vector<Made> Components;
};

// Builds object hierarchies from their descriptions in three passes: create every
// object and component, apply every setting (so references can point anywhere in
// what was built), then wake the active objects in order.
struct ObjectBuilder {
    static constexpr size_t NO_PARENT = static_cast<size_t>(-1);
    struct Entry {
        GameObject* Object;
        const json* Description;
        size_t Parent; // its parent's entry, for the object's path in messages
    };
    // A component made from a description, in the order made (entries, then their
    // components): the order settings are applied in.
    struct Made {
        Component* Made;
        const json* Description;
        size_t Entry;
    };

    // A template's builder names it after the file in messages.
    ObjectBuilder(Scene& scene, const std::string& file, const std::string* templateName = nullptr)
        : TargetScene(scene), File(file), TemplateName(templateName) {}

    Scene& TargetScene;
    const std::string& File;
    const std::string* TemplateName;
    GameObject* InstanceRoot = nullptr;
    std::vector<Entry> Entries;
    std::vector<Made> Components;
    std::vector<std::string> Errors;
    // A template's build follows what an earlier one read, or records what it reads.
    const TemplateReading* Earlier = nullptr;
    TemplateReading* Recording = nullptr;

    // Paths are put together only when there is a message to give.
    std::string PathOf(size_t entry) const {
        const Entry& e = Entries[entry];
        return e.Parent == NO_PARENT ? e.Object->Name : PathOf(e.Parent) + "/" + e.Object->Name;
    }
    // Where messages come from, put together only for a message (templates are built at
    // every spawn).
    std::string Source() const {
        return TemplateName ? File + ": template '" + *TemplateName + "'" : File;
    }
    std::string Location(size_t entry) const {
        return Source() + ": object '" + PathOf(entry) + "'";
    }

    // False when some key is unknown.
    static bool FindObjectKeys(const json& desc, ObjectKeys& found) {
        found.fill(nullptr);
        bool isKnown = true;
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            const auto at = std::find(std::begin(OBJECT_KEYS), std::end(OBJECT_KEYS), it.key());
            if (at == std::end(OBJECT_KEYS)) {
                isKnown = false;
            } else {
                found[static_cast<size_t>(at - std::begin(OBJECT_KEYS))] = &it.value();
            }
        }
        return isKnown;
    }

    GameObject* Create(const json& desc, Transform* parent, size_t parentEntry = NO_PARENT) {
        if (!desc.is_object()) {
            Errors.push_back(Source() + ": an object under '" +
                             (parentEntry == NO_PARENT ? std::string() : PathOf(parentEntry)) +
                             "' is not a JSON object");
            return nullptr;
        }
        ObjectKeys keys;
        bool isKnown = true;
        const size_t made = Entries.size();
        if (Earlier && made < Earlier->Objects.size() &&
            Earlier->Objects[made].Description == &desc) {
            keys = Earlier->Objects[made].Keys;
        } else {
            isKnown = FindObjectKeys(desc, keys);
        }
        if (Recording) {
            Recording->Objects.push_back({&desc, keys});
        }
        const json* named = keys[NAME];
        const std::string name =
            named && named->is_string() ? named->get<std::string>() : std::string("GameObject");
        auto owned = std::make_unique<GameObject>(TargetScene, name);
        owned->_isBuilding = true;
        GameObject& object = TargetScene.AdoptObject(std::move(owned));
        if (parent) {
            object.GetTransform().SetParent(parent, false);
        }
        const size_t path = Entries.size();
        Entries.push_back({&object, &desc, parentEntry});
        for (auto it = desc.begin(); !isKnown && it != desc.end(); ++it) {
            if (std::find(std::begin(OBJECT_KEYS), std::end(OBJECT_KEYS), it.key()) ==
                std::end(OBJECT_KEYS)) {
                Errors.push_back(Location(path) + ": unknown key '" + it.key() + "'");
            }
        }
        ApplyObjectKeys(object, keys, path);

        if (const json* found = keys[COMPONENTS]) {
            const json& components = *found;
            if (!components.is_array()) {
                Errors.push_back(Location(path) + ": 'components' must be an array");
            } else {
                for (const json& c : components) {
                    CreateComponent(object, c, path);
                }
            }
        }
        if (const json* found = keys[CHILDREN]) {
            const json& children = *found;
            if (!children.is_array()) {
                Errors.push_back(Location(path) + ": 'children' must be an array");
            } else {
                for (const json& child : children) {
                    Create(child, &object.GetTransform(), path);
                }
            }
        }
        return &object;
    }

    void ApplyObjectKeys(GameObject& object, const ObjectKeys& keys, size_t path) {
        auto readVector = [&](ObjectKey key, Vector3& out) {
            const json* found = keys[key];
            if (!found) {
                return;
            }
            const json& v = *found;
            Vector3 read = out;
            if (!v.is_array() || v.size() < 2 || v.size() > 3 || !JsonToFloat(v[0], read.x) ||
                !JsonToFloat(v[1], read.y) || (v.size() == 3 && !JsonToFloat(v[2], read.z))) {
                Errors.push_back(Location(path) + ": '" + std::string(OBJECT_KEYS[key]) +
                                 "' must be [x, y] or [x, y, z]");
                return;
            }
            out = read;
        };
        if (const json* name = keys[NAME]; name && !name->is_string()) {
            Errors.push_back(Location(path) + ": 'name' must be text");
        }
        if (const json* tag = keys[TAG]) {
            if (tag->is_string()) {
                object.Tag = tag->get<std::string>();
            } else {
                Errors.push_back(Location(path) + ": 'tag' must be text");
            }
        }
        if (const json* found = keys[LAYER]) {
            int layer = -1;
            if (JsonToInt(*found, layer) && layer >= 0 && layer < 32) {
                object.Layer = layer;
            } else {
                Errors.push_back(Location(path) + ": 'layer' must be a whole number from 0 to 31");
            }
        }
        if (const json* active = keys[ACTIVE]) {
            if (active->is_boolean()) {
                object._activeSelf = active->get<bool>();
                object.RefreshActiveInHierarchy();
            } else {
                Errors.push_back(Location(path) + ": 'active' must be true or false");
            }
        }
        Vector3 position = Vector3::Zero();
        Vector3 scale = Vector3::One();
        readVector(POSITION, position);
        readVector(SCALE, scale);
        object.GetTransform().SetLocalPosition(position);
        object.GetTransform().SetLocalScale(scale);
        if (const json* rotation = keys[ROTATION]) {
            float degrees = 0.0f;
            if (JsonToFloat(*rotation, degrees)) {
                object.GetTransform().SetLocalRotation(degrees);
            } else {
                Errors.push_back(Location(path) + ": 'rotation' must be a number of degrees");
            }
        }
    }

    void CreateComponent(GameObject& object, const json& desc, size_t path) {
        const size_t made = Components.size();
        const TemplateReading::Made* earlier =
            Earlier && made < Earlier->Components.size() &&
                    Earlier->Components[made].Description == &desc
                ? &Earlier->Components[made]
                : nullptr;
        const json* typed = earlier            ? earlier->Type
                            : desc.is_object() ? Member(desc, "type")
                                               : nullptr;
        if (!typed || !typed->is_string()) {
            Errors.push_back(Location(path) + ": a component needs a \"type\"");
            return;
        }
        const std::string& type = typed->get_ref<const std::string&>();
        const ComponentRegistry::Factory* factory =
            earlier ? earlier->Factory : ComponentRegistry::Global().Find(type);
        std::unique_ptr<Component> component = factory ? (*factory)() : nullptr;
        if (!component) {
            Errors.push_back(Location(path) + ": unknown component '" + type + "'");
            return;
        }
        const json* enabled = earlier ? earlier->Enabled : Member(desc, "enabled");
        if (Recording) {
            Recording->Components.push_back({&desc, typed, enabled, factory, {}});
        }
        if (enabled) {
            if (enabled->is_boolean()) {
                component->_enabled = enabled->get<bool>();
            } else {
                Errors.push_back(Location(path) + ": component '" + type +
                                 "': 'enabled' must be true or false");
            }
        }
        Components.push_back({component.get(), &desc, path});
        object.AttachComponent(std::move(component));
    }

    void ApplyFields() {
        for (size_t i = 0; i < Components.size(); ++i) {
            const Made& made = Components[i];
            Component& component = *made.Made;
            ReferenceContext context{&TargetScene, InstanceRoot, Entries[made.Entry].Object};
            // Two pointers, so the reader's std::function holds it in itself; the type is
            // looked up only for a message.
            const auto location = [this, &made] {
                return Location(made.Entry) + ": component '" +
                       Member(*made.Description, "type")->get_ref<const std::string&>() + "'";
            };
            JsonFieldReader reader(*made.Description, context, location, Errors);
            if (Recording) {
                reader.RecordInto(Recording->Components[i].Fields);
            } else if (Earlier && i < Earlier->Components.size() &&
                       Earlier->Components[i].Description == made.Description) {
                // Recorded without a problem, so no key was left unclaimed.
                reader.FollowEarlier(Earlier->Components[i].Fields);
            }
            component.VisitFields(reader);
            reader.ReportUnknownKeys({"type", "enabled"});
            if (std::string problem = component.CheckSettings(); !problem.empty()) {
                Errors.push_back(location() + ": " + problem);
            }
        }
    }

    void Wake() {
        for (const Entry& e : Entries) {
            e.Object->_isBuilding = false;
        }
        for (const Entry& e : Entries) {
            GameObject& object = *e.Object;
            if (!object.ActiveInHierarchy() || object.IsDestroying()) {
                continue;
            }
            for (size_t i = 0; i < object._components.size(); ++i) {
                object.AwakeAndEnable(*object._components[i]);
            }
        }
    }

    // Removes what was built after a failure; nothing of it ever woke.
    void Discard() {
        for (const Entry& e : Entries) {
            e.Object->_isBuilding = false;
        }
        for (const Entry& e : Entries) {
            if (!e.Object->GetTransform().Parent() || e.Object == InstanceRoot) {
                TargetScene.Destroy(*e.Object);
            }
        }
    }
};

namespace {

// A template's description, let go of from the leaves up when its last holder lets go of it
// (see ReleaseJson).
struct ReleasedWhole {
    json Value;
    ReleasedWhole() = default;
    ReleasedWhole(const ReleasedWhole&) = delete;
    ReleasedWhole& operator=(const ReleasedWhole&) = delete;
    ~ReleasedWhole() { ReleaseJson(Value); }
};

// Takes the templates out of `map` (it is not used after).
bool CollectTemplates(json& map, const std::string& file, SceneDescription& out,
                      std::string& error) {
    if (!map.is_object()) {
        error = file + ": 'templates' must be an object of name -> object";
        return false;
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
        auto t = std::make_shared<Template>();
        t->Name = it.key();
        t->SourceFile = file;
        auto held = std::make_shared<ReleasedWhole>();
        held->Value = std::move(it.value());
        t->Description = std::shared_ptr<const json>(held, &held->Value);
        out.Templates.push_back(std::move(t));
    }
    return true;
}

// Builds everything once in a scratch scene that never wakes, to find every problem
// before the running scene is touched. Without the objects, only the templates are built
// (the scene's objects are then checked as they are built, see BuildScene) and their
// problems are left in `errors`.
bool Check(const SceneDescription& description, bool withObjects, std::vector<std::string>& errors,
           std::string& error) {
    Scene scratch("(check)");
    for (const auto& t : description.Templates) {
        scratch.AddTemplate(t);
    }
    for (const auto& t : description.Templates) {
        ObjectBuilder builder{scratch, t->SourceFile, &t->Name};
        auto reading = std::make_shared<TemplateReading>();
        reading->Source = t->Description;
        builder.Recording = reading.get();
        builder.InstanceRoot = builder.Create(*t->Description, nullptr);
        builder.ApplyFields();
        builder.Discard();
        if (builder.Errors.empty()) {
            t->Reading = std::move(reading);
        }
        errors.insert(errors.end(), builder.Errors.begin(), builder.Errors.end());
    }
    if (!withObjects) {
        return true;
    }
    ObjectBuilder builder{scratch, description.File};
    for (const json& o : description.Objects) {
        builder.Create(o, nullptr);
    }
    builder.ApplyFields();
    builder.Discard();
    errors.insert(errors.end(), builder.Errors.begin(), builder.Errors.end());
    if (!errors.empty()) {
        error = JoinErrors(errors);
        return false;
    }
    return true;
}

} // namespace

namespace SceneLoader {

namespace {

// Template files sit beside the scene (its folder or below): plain relative paths.
bool IsTemplateFilePath(const std::string& path) {
    const std::filesystem::path p(path);
    if (path.empty() || p.is_absolute()) {
        return false;
    }
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::optional<SceneDescription> ReadCheckedText(const std::string& text, const std::string& file,
                                                bool withObjects,
                                                std::vector<std::string>& templateErrors,
                                                std::string& error) {
    JsonParseResult parsed = ParseJson(text);
    if (!parsed.IsOk() || !parsed.Value.is_object()) {
        error =
            file + ": not a valid JSON object" + (parsed.IsOk() ? "" : " (" + parsed.Error + ")");
        return std::nullopt;
    }
    json& root = parsed.Value; // its parts are moved into the description
    static const std::set<std::string> SCENE_KEYS = {"templateFiles", "templates", "objects"};
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!SCENE_KEYS.count(it.key())) {
            error = file + ": unknown key '" + it.key() + "'";
            return std::nullopt;
        }
    }
    SceneDescription description;
    description.File = file;
    if (root.contains("templateFiles")) {
        const json& files = root["templateFiles"];
        if (!files.is_array()) {
            error = file + ": 'templateFiles' must be an array of paths";
            return std::nullopt;
        }
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        for (const json& f : files) {
            if (!f.is_string() || !IsTemplateFilePath(f.get<std::string>())) {
                error = file + ": 'templateFiles' must be an array of paths relative to the "
                               "scene's folder, without '..'";
                return std::nullopt;
            }
            const std::string path = (folder / f.get<std::string>()).string();
            std::string content;
            if (!ReadWholeFile(path, content, error)) {
                return std::nullopt;
            }
            JsonParseResult templates = ParseJson(content);
            if (!templates.IsOk() || !templates.Value.is_object() ||
                !templates.Value.contains("templates")) {
                error = path + ": expected a JSON object with \"templates\"" +
                        (templates.IsOk() ? "" : " (" + templates.Error + ")");
                return std::nullopt;
            }
            if (!CollectTemplates(templates.Value["templates"], path, description, error)) {
                return std::nullopt;
            }
        }
    }
    if (root.contains("templates") &&
        !CollectTemplates(root["templates"], file, description, error)) {
        return std::nullopt;
    }
    if (root.contains("objects")) {
        if (!root["objects"].is_array()) {
            error = file + ": 'objects' must be an array";
            return std::nullopt;
        }
        description.Objects = std::move(root["objects"]);
    }
    if (!Check(description, withObjects, templateErrors, error)) {
        return std::nullopt;
    }
    return description;
}

std::optional<SceneDescription> ReadSafely(const std::string& text, const std::string& file,
                                           bool withObjects,
                                           std::vector<std::string>& templateErrors,
                                           std::string& error) {
    // Every value is checked before it is used; this only keeps a fault of ours in a corner
    // of the JSON library from ending the program.
    try {
        return ReadCheckedText(text, file, withObjects, templateErrors, error);
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
        return std::nullopt;
    }
}

} // namespace

std::optional<SceneDescription> ReadText(const std::string& text, const std::string& file,
                                         std::string& error) {
    std::vector<std::string> templateErrors;
    return ReadSafely(text, file, true, templateErrors, error);
}

std::optional<SceneDescription> ReadFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) {
        return std::nullopt;
    }
    return ReadText(text, path, error);
}

std::optional<SceneDescription> ReadFileToBuild(const std::string& path,
                                                std::vector<std::string>& templateErrors,
                                                std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) {
        return std::nullopt;
    }
    return ReadSafely(text, path, false, templateErrors, error);
}

bool BuildScene(Scene& scene, const SceneDescription& description,
                const std::vector<std::string>& templateErrors, const std::function<void()>& start,
                std::string& error) {
    for (const auto& t : description.Templates) {
        scene.AddTemplate(t);
    }
    ObjectBuilder builder{scene, description.File};
    for (const json& o : description.Objects) {
        builder.Create(o, nullptr);
    }
    builder.ApplyFields();
    if (!templateErrors.empty() || !builder.Errors.empty()) {
        std::vector<std::string> errors = templateErrors;
        errors.insert(errors.end(), builder.Errors.begin(), builder.Errors.end());
        error = JoinErrors(errors);
        builder.Discard();
        return false;
    }
    start();
    builder.Wake();
    return true;
}

bool Populate(Scene& scene, const SceneDescription& description, std::string& error) {
    const std::function<void()> nothingToStart = [] {};
    return BuildScene(scene, description, {}, nothingToStart, error);
}

GameObject* Instantiate(Scene& scene, const Template& source, Vector3 position, float rotation,
                        Transform* parent, std::string& error) {
    ObjectBuilder builder{scene, source.SourceFile, &source.Name};
    // What the first build without a problem read is followed while the description is
    // still the one it read.
    std::shared_ptr<TemplateReading> reading;
    if (source.Reading && source.Reading->Source == source.Description) {
        builder.Earlier = source.Reading.get();
    } else {
        reading = std::make_shared<TemplateReading>();
        reading->Source = source.Description;
        builder.Recording = reading.get();
    }
    GameObject* root = builder.Create(*source.Description, parent);
    builder.InstanceRoot = root;
    if (root) {
        root->GetTransform().SetPosition(position);
        root->GetTransform().SetRotation(rotation);
    }
    builder.ApplyFields();
    if (!builder.Errors.empty() || !root) {
        error = JoinErrors(builder.Errors);
        builder.Discard();
        return nullptr;
    }
    if (reading) {
        source.Reading = std::move(reading);
    }
    builder.Wake();
    return root;
}

} // namespace SceneLoader
} // namespace engine
