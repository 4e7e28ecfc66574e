/*
 * Keeps a scene object's active state, component callbacks and parent links in step as switches,
 * parents and components change. A switch first refreshes the cached active state down the tree,
 * then walks the tree again to wake, enable or disable components, so their callbacks already see
 * the new state. Attaching a component to a finished object wakes it through the same
 * AwakeAndEnable path. Attaching also updates the summaries of which callbacks the components
 * take, and RefreshComponentCallbacks works those out again from nothing.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

#include <array>
#include <cstdint>
#include <typeinfo>

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : Name(std::move(name)), _scene(&scene), _transform(*this) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    _components.clear();
    // Taking the list out first keeps the loop steady whatever OnParentChanged does to this
    // object's own list. The children live on without a parent.
    const std::vector<Transform*> children = std::move(_transform._children);
    _transform._children.clear();
    for (Transform* child : children) {
        child->_parent = nullptr;
        child->OnParentChanged();
    }
    _transform.DetachFromParent();
}

// Reads the parent's cached value, so a parent must be refreshed before its children, which the
// top-down walk ensures. Switching on an object under an inactive parent gives true && false,
// equal to the cached false, and the walk ends there.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform.Parent();
    const bool active = _activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy);
    if (active == _activeInHierarchy) {
        return; // everything below depends on this object only through this value
    }
    _activeInHierarchy = active;
    for (Transform* child : _transform.Children()) {
        child->GetGameObject().RefreshActiveInHierarchy();
    }
}

void GameObject::SetActive(bool bActive) {
    if (_activeSelf == bActive) {
        return;
    }
    // Must be read before the refresh overwrites the cache: callbacks are due only if the two
    // values differ.
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = bActive;
    RefreshActiveInHierarchy();
    OnHierarchyActiveMaybeChanged(wasActive);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy) {
    const bool nowActive = ActiveInHierarchy();
    if (nowActive != wasActiveInHierarchy) {
        PropagateActivation(nowActive);
    }
}

void GameObject::PropagateActivation(bool bNowActive) {
    // Returning here leaves out the whole subtree, not just this object's components.
    if (_isBuilding || _isDestroying) {
        return;
    }
    // Children whose own switch is off stay inactive whatever the parent does.
    if (bNowActive) {
        // The index and the reread size matter, as Awake or OnEnable may attach components and
        // reallocate the vector. One attached meanwhile is visited again here, but its flags keep
        // Awake and OnEnable from running twice.
        for (size_t i = 0; i < _components.size(); ++i) {
            AwakeAndEnable(*_components[i]);
        }
    } else {
        for (size_t i = 0; i < _components.size(); ++i) {
            Component& c = *_components[i];
            // Only a component that was told OnEnable is told OnDisable. The flag is cleared
            // first, so a switch made inside OnDisable does not call it again.
            if (c._enabledCalled) {
                c._enabledCalled = false;
                c.OnDisable();
            }
        }
        if (Engine* engine = Engine::CurrentOrNull()) {
            engine->Routines().StopAllOnObject(*this);
        }
    }
    // A copy, because callbacks may reparent objects and change the list during the walk.
    const std::vector<Transform*> children = _transform.Children();
    for (Transform* child : children) {
        GameObject& o = child->GetGameObject();
        if (o._activeSelf) {
            o.PropagateActivation(bNowActive);
        }
    }
}

void GameObject::AwakeAndEnable(Component& c) {
    if (c._isDestroying || !ActiveInHierarchy()) {
        return;
    }
    // The flag goes up before the call, so an Awake that leads back here is not run again.
    if (!c._awakened) {
        c._awakened = true;
        c.Awake();
    }
    // Awake may have switched the object off or the component off.
    if (c._enabled && !c._enabledCalled && ActiveInHierarchy()) {
        c._enabledCalled = true;
        c.OnEnable();
    }
    if (!c._started && c._enabled) {
        _scene->QueueStart(c);
    }
}

void GameObject::OnHierarchyChanged(Transform* oldParent) {
    _scene->OnStructureChanged(*this);
    if (oldParent) {
        _scene->OnStructureChanged(oldParent->GetGameObject());
    }
    if (const Transform* parent = _transform.Parent()) {
        _scene->OnStructureChanged(parent->GetGameObject());
    }
}

namespace {
// A class's slot never changes once given, so the slots of the classes this thread attached
// last are kept by the address of their type, without the slots' lock and the hash of the
// class's name (every spawned object attaches several components).
std::uint32_t ClassSlotOf(const std::type_info& type) {
    struct Kept {
        const std::type_info* Type = nullptr;
        std::uint32_t Slot = 0;
    };
    thread_local std::array<Kept, 64> kept{};
    // An address of 0x1230 gives 0x123, or 291, and 291 % 64 is entry 35. Two types that share an
    // entry only push each other out, which costs another lookup.
    Kept& entry = kept[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kept.size()];
    if (entry.Type != &type) {
        entry = {&type, component_cast::ClassSlot(type)};
    }
    return entry.Slot;
}
} // namespace

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    component->_gameObject = this;
    Component& ref = *component;
    // typeid of the reference gives the object's real class, not Component. Lookups such as
    // GetComponent pass this slot to ComponentAs, so it is set before the component joins the
    // list.
    ref._classSlot = ClassSlotOf(typeid(ref));
    _scene->OnStructureChanged(*this);
    // Compared before the push, while both counts describe the earlier components. With 2 of 2
    // contactless, adding another gives 3; a contact handler added next leaves it at 3, and later
    // ones cannot raise it, since 3 no longer equals the size.
    const bool isAllContactless = _contactlessComponents == _components.size();
    _components.push_back(std::move(component));
    // This has to run before the new callbacks are merged below, because the merged bits tell
    // whether an earlier component hears stays. The first one sets the tag and a differing one
    // empties it for good: "A" then "B" gives empty, and a further "A" does not bring it back.
    if ((ref._callbacks & Component::CALLS_TRIGGER_STAY) != 0) {
        if ((_componentCallbacks & Component::CALLS_TRIGGER_STAY) == 0) {
            _stayTag = ref._stayTag;
        } else if (ref._stayTag != _stayTag) {
            _stayTag = {};
        }
    }
    _componentCallbacks |= ref._callbacks;
    if (isAllContactless && (ref._callbacks & Component::CALLS_CONTACTS) == 0) {
        _contactlessComponents = static_cast<std::uint32_t>(_components.size());
    }
    if (!_isBuilding) {
        AwakeAndEnable(ref);
    }
    return ref;
}

void GameObject::RefreshComponentCallbacks() {
    std::uint8_t calls = 0;
    std::string_view stayTag;
    for (const auto& c : _components) {
        if ((calls & Component::CALLS_CONTACTS) == 0 &&
            (c->_callbacks & Component::CALLS_CONTACTS) != 0) {
            // The bits in calls lack contacts until the first handler is met, so this stores that
            // handler's index, which is also the number of components before it. If none is found,
            // the full size is stored after the loop.
            _contactlessComponents = static_cast<std::uint32_t>(&c - _components.data());
        }
        if ((c->_callbacks & Component::CALLS_TRIGGER_STAY) != 0) {
            // Once some component hears every stay (or another tag), none is passed over.
            stayTag = (calls & Component::CALLS_TRIGGER_STAY) == 0 || c->_stayTag == stayTag
                          ? c->_stayTag
                          : std::string_view{};
        }
        calls |= c->_callbacks;
    }
    _stayTag = stayTag;
    if ((calls & Component::CALLS_CONTACTS) == 0) {
        _contactlessComponents = static_cast<std::uint32_t>(_components.size());
    }
    _componentCallbacks = calls;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* t = _transform.Find(path);
    return t ? &t->GetGameObject() : nullptr;
}

} // namespace engine
