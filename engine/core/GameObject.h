#pragma once
// A scene object: a name, a tag, an active switch, a transform and components.
//
// Objects are owned by their Scene and created through it (Scene::CreateObject,
// Instantiate). Destruction is deferred to the end of the frame; until then the
// object still exists but gets no more frame, fixed-step or contact callbacks.

#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string Name;
    std::string Tag = "Untagged";
    int Layer = 0; // 0..31, filters physics contacts

    bool CompareTag(std::string_view tag) const { return Tag == tag; }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }

    // The object's own switch, and whether it and all its ancestors are on.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Switching an object on runs the creation steps of components that never ran
    // them, then their becoming-active steps; switching it off runs becoming-inactive
    // steps and ends the routines of every component below it.
    void SetActive(bool bActive);

    // True from the moment the object is handed to Destroy until it is gone.
    bool IsDestroying() const { return _isDestroying; }

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    Component& AttachComponent(std::unique_ptr<Component> component);
    // Lookups by type (a class, or an interface a component implements), in attachment order.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Calls f(T&) for each component that is a T, as GetComponents would list them, without
    // making the list (components added meanwhile are not visited).
    template <class T, class F>
    void ForEachComponent(F f) const;
    // This object's component, else the nearest ancestor's.
    template <class T>
    T* GetComponentInParent() const;
    // This object's component, else the first found depth-first among its descendants.
    template <class T>
    T* GetComponentInChildren() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // Every callback some component here may be called for (Component::ECallbacks): a missing
    // one is heard by none of them, so contacts for it need not look at the components.
    std::uint8_t ComponentCallbacks() const { return _componentCallbacks; }
    // How many of the first components handle no contact at all: contacts start looking there.
    size_t ContactlessComponents() const { return _contactlessComponents; }
    // The tag every component here that may be called for stays hears them from
    // (Component::HearStaysOnlyFrom), when they all wait for the same one; empty otherwise.
    // A stay from an object with another tag is heard by none of them.
    std::string_view StayTag() const { return _stayTag; }

    // The order the object was put into its scene: never given twice in a scene, and
    // Scene::Objects() are in this order.
    std::uint64_t Serial() const { return _serial; }

    // A child (or a '/'-separated path of children) by name.
    GameObject* FindChild(std::string_view path) const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend struct ObjectBuilder;

    void OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy);
    // The parent changed (from oldParent): what was worked out from the scene's hierarchy
    // is out of date.
    void OnHierarchyChanged(Transform* oldParent);
    // Works the cached ActiveInHierarchy out again, here and below, after a switch or the
    // parent chain changed.
    void RefreshActiveInHierarchy();
    void PropagateActivation(bool bNowActive);
    void AwakeAndEnable(Component& component);
    void RefreshComponentCallbacks();

    Scene* _scene;
    std::uint64_t _serial = 0;
    Transform _transform;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _isDestroying = false;
    bool _isBuilding = false; // set while a template is being instantiated
    bool _isRemoved = false;  // its destruction steps ran: the scene drops it in this flush
    // Kept whenever a component comes, goes or is told its callbacks; never missing one a
    // component has (it may keep one a component gave up until the next removal).
    std::uint8_t _componentCallbacks = 0;
    // Kept with it: never more than the components in front that handle no contact.
    std::uint32_t _contactlessComponents = 0;
    // Kept with them; empty whenever some component that may hear stays hears them all.
    std::string_view _stayTag;
    std::vector<std::unique_ptr<Component>> _components;
};

} // namespace engine

// Component must be complete for the lookups below; this include is a no-op when Component.h
// came first (it includes this file at its end).
#include "engine/core/Component.h"

namespace engine {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->SetCallbacks(Component::CallbacksOf<T>());
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    const std::uint32_t request = component_cast::RequestIndex<std::remove_cv_t<T>>();
    for (const auto& c : _components) {
        if (T* t = ComponentAs<T>(c.get(), c->_classSlot, request)) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    const std::uint32_t request = component_cast::RequestIndex<std::remove_cv_t<T>>();
    for (const auto& c : _components) {
        if (T* t = ComponentAs<T>(c.get(), c->_classSlot, request)) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T, class F>
void GameObject::ForEachComponent(F f) const {
    const std::uint32_t request = component_cast::RequestIndex<std::remove_cv_t<T>>();
    const size_t count = _components.size();
    for (size_t i = 0; i < count && i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (T* t = ComponentAs<T>(c, c->_classSlot, request)) {
            f(*t);
        }
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent()) {
        if (T* c = t->GetGameObject().GetComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (T* c = GetComponent<T>()) {
        return c;
    }
    for (const Transform* child : _transform.Children()) {
        if (T* c = child->GetGameObject().GetComponentInChildren<T>()) {
            return c;
        }
    }
    return nullptr;
}

} // namespace engine
