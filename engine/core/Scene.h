#pragma once
// A scene owns every scene object and runs their steps in a fixed order.
// Objects are kept in creation order, so iteration never depends on addresses.

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/math/Vector.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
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
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : _objects) {
            if (!o->IsDestroying()) {
                if (T* c = o->GetComponent<T>()) {
                    return c;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : _objects) {
            if (!o->IsDestroying()) {
                for (T* c : o->GetComponents<T>()) {
                    out.push_back(c);
                }
            }
        }
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }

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
    template <class Step>
    void ForEachRunnable(Step step);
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
};

} // namespace engine
