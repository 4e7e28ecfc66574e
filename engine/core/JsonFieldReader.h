#pragma once
// Applies the JSON settings of one component (or record) through its field visitor.

#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

// Where references are looked up while a scene or a template instance is built.
struct ReferenceContext {
    Scene* TargetScene = nullptr;
    GameObject* InstanceRoot = nullptr; // set while building a template instance
    GameObject* Self = nullptr;         // the object holding the component
};

// The fields one reading of a component's values asked for, in order, with the value each
// found (null when absent). A component built again from the same unchanging values asks
// for the same fields in the same order, so they are found again without a search.
struct FieldLookup {
    std::string Name;
    const nlohmann::json* Value;
};
using FieldLookups = std::vector<FieldLookup>;

class JsonFieldReader final : public FieldVisitor {
public:
    // Says where the values are, to prefix every message: "file: object 'Path': component
    // 'Type'". Asked only when there is a message to give (most loads give none).
    using Location = std::function<std::string()>;

    JsonFieldReader(const nlohmann::json& values, const ReferenceContext& context,
                    Location location, std::vector<std::string>& errors);
    JsonFieldReader(const JsonFieldReader&) = delete;
    JsonFieldReader& operator=(const JsonFieldReader&) = delete;

    // Reports every key that no field claimed (reserved keys aside).
    void ReportUnknownKeys(std::initializer_list<std::string_view> reserved);

    // Writes every field asked for into `lookups` as it is found.
    void RecordInto(FieldLookups& lookups) { _record = &lookups; }
    // Takes the fields from what a reading of these same values recorded while they come in
    // that order; from the first that does not, it looks them up. When every one came as
    // recorded and the recorded reading left no key unclaimed (reserved keys aside, the same
    // ones), ReportUnknownKeys has nothing to look at.
    void FollowEarlier(const FieldLookups& earlier) { _earlier = &earlier; }

protected:
    void OnBool(std::string_view name, bool& v) override;
    void OnInt(std::string_view name, int& v) override;
    void OnNamedInt(std::string_view name, int& v,
                    std::span<const std::string_view> names) override;
    void OnFloat(std::string_view name, float& v) override;
    void OnString(std::string_view name, std::string& v) override;
    void OnVector(std::string_view name, float* components, int count) override;
    void OnColor(std::string_view name, Color& v) override;
    void OnTemplate(std::string_view name, TemplateRef& v) override;
    void OnReference(std::string_view name, ReferenceSlot& slot) override;
    void OnAsset(std::string_view name, AssetSlot& slot) override;
    void OnList(std::string_view name, ListSlot& list) override;
    void OnRecord(std::string_view name, RecordSlot& record) override;

private:
    // Reads one element of a list as if it were the only field, named element.
    JsonFieldReader(const nlohmann::json& element, std::string_view elementName,
                    const ReferenceContext& context, const Location& location,
                    std::vector<std::string>& errors);

    const nlohmann::json* Take(std::string_view name);
    void Fail(std::string_view name, const std::string& problem);

    const nlohmann::json& _values;
    const ReferenceContext& _context;
    Location _ownLocation;     // a component's or a record's
    const Location& _location; // its own, or for a list element its list's
    std::vector<std::string>& _errors;
    // Set for a list element's reader: its one value (in place, not copied) and its name.
    const nlohmann::json* _element = nullptr;
    std::string_view _elementName;
    // The values fields claimed, by address: a key is unknown when its value is not here.
    // A component has a handful of fields, so they sit in the reader itself (a list that
    // grew as they came was several allocations per component); more go on in _usedMore.
    void Claim(const nlohmann::json* value);
    bool IsClaimed(const nlohmann::json* value) const;
    std::array<const nlohmann::json*, 16> _used{};
    size_t _usedCount = 0;
    std::vector<const nlohmann::json*> _usedMore;
    FieldLookups* _record = nullptr;
    const FieldLookups* _earlier = nullptr; // cleared at the first field out of its order
    size_t _nextEarlier = 0;
};

GameObject* ResolveReferencePath(const ReferenceContext& context, std::string_view path);

} // namespace engine
