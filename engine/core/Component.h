#pragma once
// The base of everything attached to a scene object.
//
// The engine calls, on the main thread:
//   Awake      creation step, once, when the object is first active
//   OnEnable   each time the component becomes active and enabled
//   Start      start step, once, before the component's first fixed or frame step
//   FixedUpdate each fixed physics step (0.02 s of game time)
//   Update     each frame
//   LateUpdate each frame after every Update, routine and delayed call
//   OnTrigger*/OnCollisionEnter2D  contacts, dispatched after the physics step
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  once, when it is destroyed for any reason (see IsSceneUnloading)
// A switched-off component or one on an inactive object gets no fixed or frame steps.
// Contacts reach components on active objects even when they are switched off, so
// that a contact can switch a component on.

#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Collider2D;
struct Collision2D;
class FieldVisitor;
class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool bEnabled);
    bool IsActiveAndEnabled() const;
    bool HasAwakened() const { return _awakened; }
    bool HasStarted() const { return _started; }

    // Settings: every field a scene or template may set, declared once, with the
    // class defaults as initial values of the members.
    virtual void VisitFields(FieldVisitor&) {}
    // A problem with the settings as read that leaves the component unusable (a list
    // too short for what it indexes, a required child missing), as a message; empty
    // when the settings are fine. Loading refuses the scene or template with it.
    virtual std::string CheckSettings() const { return {}; }

    // Methods that scene events may call by name ("TrySurprise", "StartGame"); empty
    // when there is none of that name.
    virtual std::function<void()> FindMethod(std::string_view) { return {}; }

    // Lifecycle and contact callbacks; see the header comment.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Routines, owned by this component's object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle routine);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle routine) const;

    // Delayed calls of a named method, in game seconds.
    void Invoke(std::string name, float delaySeconds, std::function<void()> call);
    template <class T>
    void Invoke(std::string name, float delaySeconds, void (T::*method)()) {
        T* self = static_cast<T*>(this);
        Invoke(std::move(name), delaySeconds, [self, method] { (self->*method)(); });
    }
    void CancelInvoke(std::string_view name); // every scheduled call of that name
    void CancelInvoke();                      // every scheduled call of this component
    bool IsInvoking(std::string_view name) const;

    template <class T>
    T* GetComponent() const;
    // This component as a T (what dynamic_cast gives), remembered per class.
    template <class T>
    T* As() {
        return ComponentAs<T>(this, _classSlot);
    }
    template <class T>
    const T* As() const {
        return ComponentAs<const T>(const_cast<Component*>(this), _classSlot);
    }

    // True while a scene is being unloaded (during OnDisable/OnDestroy of its objects).
    static bool IsSceneUnloading();

    // The step and contact callbacks a class overrides. A component made where its class is
    // known (AddComponent<T>, the component registry) is called only for those: the others
    // would run the empty defaults above. Any other component is called for all of them.
    enum ECallbacks : std::uint8_t {
        CALLS_FIXED_UPDATE = 1 << 0,
        CALLS_UPDATE = 1 << 1,
        CALLS_LATE_UPDATE = 1 << 2,
        CALLS_TRIGGER_ENTER = 1 << 3,
        CALLS_TRIGGER_STAY = 1 << 4,
        CALLS_TRIGGER_EXIT = 1 << 5,
        CALLS_COLLISION_ENTER = 1 << 6,
        CALLS_ALL = 0x7F,
        CALLS_CONTACTS =
            CALLS_TRIGGER_ENTER | CALLS_TRIGGER_STAY | CALLS_TRIGGER_EXIT | CALLS_COLLISION_ENTER,
    };
    template <class T>
    static constexpr std::uint8_t CallbacksOf();
    bool Calls(ECallbacks callback) const { return (_callbacks & callback) != 0; }
    // For code that makes components of a known class by hand.
    void SetCallbacks(std::uint8_t callbacks);

    // A component whose stays matter only while the other collider's object has one tag says
    // so here (empty: every stay), and is not called for the others: most overlaps that last
    // are with the street's ground, and each would be a call that looks at the tag and leaves.
    // The tag must outlive the component (a constant).
    void HearStaysOnlyFrom(std::string_view tag);
    std::string_view StayTag() const { return _stayTag; }

private:
    friend class GameObject;
    friend class Scene;
    friend struct ObjectBuilder;

    GameObject* _gameObject = nullptr;
    std::uint32_t _classSlot = 0; // set when attached (ComponentCast.h)
    bool _enabled = true;
    bool _awakened = false;
    bool _started = false;
    bool _isDestroying = false;
    bool _enabledCalled = false; // OnEnable ran and OnDisable has not yet
    std::uint8_t _callbacks = CALLS_ALL;
    std::string_view _stayTag;
};

namespace component_callbacks {
// True when T leaves the callback to Component's empty default. A name T declares anew, an
// overload set or an override T keeps private all read as overridden, so they are called.
template <class T>
concept KeepsFixedUpdate = requires {
    requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
concept KeepsUpdate = requires {
    requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
concept KeepsLateUpdate = requires {
    requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};
template <class T>
concept KeepsTriggerEnter = requires {
    requires std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Component::*)(Collider2D&)>;
};
template <class T>
concept KeepsTriggerStay = requires {
    requires std::is_same_v<decltype(&T::OnTriggerStay2D), void (Component::*)(Collider2D&)>;
};
template <class T>
concept KeepsTriggerExit = requires {
    requires std::is_same_v<decltype(&T::OnTriggerExit2D), void (Component::*)(Collider2D&)>;
};
template <class T>
concept KeepsCollisionEnter = requires {
    requires std::is_same_v<decltype(&T::OnCollisionEnter2D),
                            void (Component::*)(const Collision2D&)>;
};
} // namespace component_callbacks

template <class T>
constexpr std::uint8_t Component::CallbacksOf() {
    using namespace component_callbacks;
    std::uint8_t calls = 0;
    calls |= KeepsFixedUpdate<T> ? 0 : CALLS_FIXED_UPDATE;
    calls |= KeepsUpdate<T> ? 0 : CALLS_UPDATE;
    calls |= KeepsLateUpdate<T> ? 0 : CALLS_LATE_UPDATE;
    calls |= KeepsTriggerEnter<T> ? 0 : CALLS_TRIGGER_ENTER;
    calls |= KeepsTriggerStay<T> ? 0 : CALLS_TRIGGER_STAY;
    calls |= KeepsTriggerExit<T> ? 0 : CALLS_TRIGGER_EXIT;
    calls |= KeepsCollisionEnter<T> ? 0 : CALLS_COLLISION_ENTER;
    return calls;
}

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
inline Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

inline bool Component::IsActiveAndEnabled() const {
    return _enabled && !_isDestroying && _gameObject->ActiveInHierarchy();
}

inline void Component::SetCallbacks(std::uint8_t callbacks) {
    _callbacks = callbacks;
    if (_gameObject) {
        _gameObject->RefreshComponentCallbacks();
    }
}

inline void Component::HearStaysOnlyFrom(std::string_view tag) {
    _stayTag = tag;
    if (_gameObject) {
        _gameObject->RefreshComponentCallbacks();
    }
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
} // namespace engine
