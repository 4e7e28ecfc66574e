#pragma once
// Settings declared once per component, read from scenes and templates.
//
//   void NPC::VisitFields(FieldVisitor& v) {
//       v.Field("UniqueID", UniqueID);
//       v.Field("_speed", _speed);              // the member's initial value is the default
//       v.Field("_candyDropPoint", _candyDropPoint); // Handle<GameObject>
//   }
//
// A scene names a field by the string given here; an unknown field or a value of
// the wrong type fails the load with a message naming file, object and field.

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Component;
struct Template;
class FieldVisitor;

std::string DemangledTypeName(const std::type_info& type);

// A loaded asset of type T (a sprite, a sound, a font…), named by its path in scene files.
template <class T>
struct AssetRef {
    std::string Path;
    std::shared_ptr<const T> Value;
    explicit operator bool() const { return Value != nullptr; }
    const T* operator->() const { return Value.get(); }
    const T& operator*() const { return *Value; }
};

// Type-erased slots the visitor sees for references, assets, lists and nested records.
class ReferenceSlot {
public:
    virtual ~ReferenceSlot() = default;
    // Points the slot at target (nullptr clears it). On failure returns false with a reason.
    virtual bool Assign(GameObject* target, std::string& error) = 0;
};

class AssetSlot {
public:
    virtual ~AssetSlot() = default;
    virtual bool Load(std::string_view path, std::string& error) = 0;
};

class ListSlot {
public:
    virtual ~ListSlot() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t size) = 0;
    virtual void VisitElement(size_t index, FieldVisitor& visitor, std::string_view name) = 0;
};

class RecordSlot {
public:
    virtual ~RecordSlot() = default;
    virtual void Visit(FieldVisitor& visitor) = 0;
};

template <class T>
concept VisitableRecord = requires(T& t, FieldVisitor& v) {
    t.VisitFields(v);
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    void Field(std::string_view name, bool& v) { OnBool(name, v); }
    void Field(std::string_view name, int& v) { OnInt(name, v); }
    void Field(std::string_view name, float& v) { OnFloat(name, v); }
    void Field(std::string_view name, std::string& v) { OnString(name, v); }
    void Field(std::string_view name, Vector2& v) { OnVector(name, &v.x, 2); }
    void Field(std::string_view name, Vector3& v) { OnVector(name, &v.x, 3); }
    void Field(std::string_view name, Vector4& v) { OnVector(name, &v.x, 4); }
    void Field(std::string_view name, Color& v) { OnColor(name, v); }
    void Field(std::string_view name, TemplateRef& v) { OnTemplate(name, v); }

    // A number that scenes may also give by name: names[i] stands for i.
    void Field(std::string_view name, int& v, std::span<const std::string_view> names) {
        OnNamedInt(name, v, names);
    }

    template <class E>
    requires std::is_enum_v<E>
    void Field(std::string_view name, E& e) {
        int value = static_cast<int>(e);
        OnInt(name, value);
        e = static_cast<E>(value);
    }
    template <class T>
    void Field(std::string_view name, Handle<T>& handle);
    template <class T>
    void Field(std::string_view name, AssetRef<T>& asset);
    template <class T>
    void Field(std::string_view name, std::vector<T>& list);
    template <VisitableRecord T>
    void Field(std::string_view name, T& record);

protected:
    virtual void OnBool(std::string_view name, bool& v) = 0;
    virtual void OnInt(std::string_view name, int& v) = 0;
    // Visitors that know no names treat the value as a plain number.
    virtual void OnNamedInt(std::string_view name, int& v,
                            std::span<const std::string_view> /*names*/) {
        OnInt(name, v);
    }
    virtual void OnFloat(std::string_view name, float& v) = 0;
    virtual void OnString(std::string_view name, std::string& v) = 0;
    virtual void OnVector(std::string_view name, float* components, int count) = 0;
    virtual void OnColor(std::string_view name, Color& v) = 0;
    virtual void OnTemplate(std::string_view name, TemplateRef& v) = 0;
    virtual void OnReference(std::string_view name, ReferenceSlot& slot) = 0;
    virtual void OnAsset(std::string_view name, AssetSlot& slot) = 0;
    virtual void OnList(std::string_view name, ListSlot& list) = 0;
    virtual void OnRecord(std::string_view name, RecordSlot& record) = 0;
};

// Loading assets by type: the presentation layer registers one loader per type.
namespace Assets {
// Asset paths are relative to the asset folders and stay inside them: not absolute, no "..",
// at most MAX_PATH_LENGTH. Load refuses any other path before a loader sees it.
inline constexpr size_t MAX_PATH_LENGTH = 512;
bool IsAssetPath(std::string_view path);
using LoadResult = std::pair<std::shared_ptr<const void>, std::string>; // value or error
void SetLoader(const std::type_info& type, std::function<LoadResult(std::string_view)> loader);
LoadResult Load(const std::type_info& type, std::string_view path);
void ClearCache();

template <class T>
void SetLoader(
    std::function<std::pair<std::shared_ptr<const T>, std::string>(std::string_view)> loader) {
    SetLoader(typeid(T), [loader](std::string_view path) -> LoadResult {
        auto [value, error] = loader(path);
        return {std::static_pointer_cast<const void>(value), error};
    });
}
template <class T>
std::pair<std::shared_ptr<const T>, std::string> Load(std::string_view path) {
    auto [value, error] = Load(typeid(T), path);
    return {std::static_pointer_cast<const T>(value), error};
}
} // namespace Assets

} // namespace engine

// Template definitions need the full GameObject.
#include "engine/core/GameObject.h"

namespace engine {

template <class T>
void FieldVisitor::Field(std::string_view name, Handle<T>& handle) {
    struct Slot final : ReferenceSlot {
        Handle<T>& Target;
        explicit Slot(Handle<T>& t) : Target(t) {}
        bool Assign(GameObject* object, std::string& error) override {
            if (!object) {
                Target.Reset();
                return true;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                Target.Reset(object);
                return true;
            } else {
                T* component = object->GetComponent<T>();
                if (!component) {
                    error = "object '" + object->Name + "' has no " + DemangledTypeName(typeid(T));
                    return false;
                }
                Target.Reset(component);
                return true;
            }
        }
    } slot(handle);
    OnReference(name, slot);
}

template <class T>
void FieldVisitor::Field(std::string_view name, AssetRef<T>& asset) {
    struct Slot final : AssetSlot {
        AssetRef<T>& Target;
        explicit Slot(AssetRef<T>& t) : Target(t) {}
        bool Load(std::string_view path, std::string& error) override {
            auto [value, message] = Assets::Load<T>(path);
            if (!value) {
                error = message;
                return false;
            }
            Target.Path = std::string(path);
            Target.Value = std::move(value);
            return true;
        }
    } slot(asset);
    OnAsset(name, slot);
}

template <class T>
void FieldVisitor::Field(std::string_view name, std::vector<T>& list) {
    struct Slot final : ListSlot {
        std::vector<T>& Target;
        explicit Slot(std::vector<T>& t) : Target(t) {}
        size_t Size() const override { return Target.size(); }
        void Resize(size_t size) override { Target.resize(size); }
        void VisitElement(size_t index, FieldVisitor& visitor, std::string_view element) override {
            visitor.Field(element, Target[index]);
        }
    } slot(list);
    OnList(name, slot);
}

template <VisitableRecord T>
void FieldVisitor::Field(std::string_view name, T& record) {
    struct Slot final : RecordSlot {
        T& Target;
        explicit Slot(T& t) : Target(t) {}
        void Visit(FieldVisitor& visitor) override { Target.VisitFields(visitor); }
    } slot(record);
    OnRecord(name, slot);
}

} // namespace engine
