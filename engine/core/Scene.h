#pragma once
// A scene owns every scene object and runs their steps in a fixed order.
// Objects are kept in creation order, so iteration never depends on addresses.

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }

    // An empty, active object (its components wake as they are added).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of a template at a world position and rotation (degrees about z). The
    // creation steps of its active objects have run when this returns.
    GameObject& Instantiate(const Template& source, Vector3 position, float rotation = 0.0f,
                            Transform* parent = nullptr);
    GameObject& Instantiate(const TemplateRef& source, Vector3 position, float rotation = 0.0f,
                            Transform* parent = nullptr);

    // Destruction happens at the end of the frame, children with their parent.
    void Destroy(GameObject& object);
    void Destroy(GameObject& object, float delaySeconds);
    void Destroy(Component& component);

    // A root object by name, or a path "Root/Child/Grandchild".
    GameObject* Find(std::string_view path) const;
    // Components of a type on objects not being destroyed (active or not, switched on or
    // not), in object creation order. The lists are kept until an object or a component
    // comes or goes, so asking every frame costs a copy of the few that match.
    template <class T>
    T* FindObjectOfType() const {
        const std::vector<void*>& found = ListOfType<T>();
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    // Calls f(T&) for each of them, without copying the list: f must not add or remove
    // objects or components.
    template <class T, class F>
    void ForEachObjectOfType(F f) const {
        for (void* c : ListOfType<T>()) {
            f(*static_cast<T*>(c));
        }
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        const std::vector<void*>& found = ListOfType<T>();
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* c : found) {
            out.push_back(static_cast<T*>(c));
        }
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
    // Changes whenever an object or component comes or goes, an object changes its parent or
    // begins its destruction: what was looked up by type or worked out from the hierarchy
    // before is still right while it stays the same.
    // No two scenes, even one after the other, share a version.
    std::uint64_t StructureVersion() const { return _structureVersion; }

    // What changed the structure, so a reader that worked something out from it can bring
    // that up to date instead of looking at every object again. Each change names one
    // object: one made, given or losing a component, beginning its destruction, given a new
    // parent, gaining or losing a child (both parents are named when a child moves), or
    // removed from the scene. An object is named by its Serial(); Object may be read only
    // if the object is still in the scene (no later change removed it).
    struct StructureChange {
        std::uint64_t Version = 0; // the structure version this change made
        std::uint64_t Serial = 0;
        const GameObject* Object = nullptr;
        bool Removed = false;
    };
    // The changes made after `since`, oldest first. False when `since` is not one of this
    // scene's versions or the scene no longer keeps changes that old: the reader must then
    // look at every object again.
    bool ChangesSince(std::uint64_t since, std::span<const StructureChange>& changes) const;

    // Templates known to this scene, by name.
    void AddTemplate(std::shared_ptr<const Template> t);
    std::shared_ptr<const Template> FindTemplate(std::string_view name) const;

    // Steps, run by the engine.
    void RunStartSteps();
    void RunFixedSteps();
    void RunFrameSteps();
    void RunAfterFrameSteps();
    void RunDueTimedDestruction(double now);
    void FlushDestruction();
    // Destroys every object (their destruction steps see IsSceneUnloading()).
    void UnloadAll();

    // Called by objects and components.
    void QueueStart(Component& component);
    GameObject& AdoptObject(std::unique_ptr<GameObject> object);

private:
    friend class GameObject;

    // What FindObjectsOfType<T> finds, each entry a T* (as void*), kept per requested type.
    struct TypeList {
        std::uint64_t Version = ~std::uint64_t{0};
        std::vector<void*> Found;
    };
    template <class T>
    const std::vector<void*>& ListOfType() const {
        using Target = std::remove_cv_t<T>;
        const std::uint32_t request = component_cast::RequestIndex<Target>();
        if (request >= _typeLists.size()) {
            _typeLists.resize(request + 1);
        }
        TypeList& list = _typeLists[request];
        if (list.Version != _structureVersion) {
            list.Found.clear();
            for (const auto& o : _objects) {
                if (o->IsDestroying()) {
                    continue;
                }
                for (const auto& c : o->Components()) {
                    if (Target* t = c->template As<Target>()) {
                        list.Found.push_back(t);
                    }
                }
            }
            list.Version = _structureVersion;
        }
        return list.Found;
    }
    // Something changed the structure of this object (see StructureChange).
    void OnStructureChanged(const GameObject& object, bool removed = false);
    // Too much changed to say what: readers look at everything again.
    void OnStructureChanged() {
        _changesFrom = _structureVersion = NextStructureVersion();
        _changes.clear();
    }
    static std::uint64_t NextStructureVersion();

    template <class Step>
    void ForEachRunnable(std::uint8_t callback, Step step);
    void RebuildStepLists();
    void MarkForDestruction(GameObject& object);
    void DestroyNow(GameObject& object);

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Handle<Component>> _pendingStart;
    std::vector<Handle<GameObject>> _destroyQueue;
    std::vector<Handle<Component>> _componentDestroyQueue;
    struct TimedDestruction {
        double DueTime;
        std::uint64_t Sequence;
        Handle<GameObject> Target;
    };
    std::vector<TimedDestruction> _timedDestruction;
    std::uint64_t _timedSequence = 0;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> _templates;
    std::uint64_t _structureVersion = NextStructureVersion();
    std::uint64_t _objectSerial = 0;
    // The changes after _changesFrom, oldest first; the oldest half is dropped when too many
    // pile up with no reader asking.
    std::vector<StructureChange> _changes;
    std::uint64_t _changesFrom = _structureVersion;
    mutable std::vector<TypeList> _typeLists;
    // The components that have each per-step callback (ForEachRunnable).
    struct StepList {
        std::uint64_t Version = ~std::uint64_t{0};
        std::vector<Component*> Components;
    };
    StepList _stepLists[3];
};

} // namespace engine
