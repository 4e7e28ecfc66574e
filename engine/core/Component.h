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

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <string_view>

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

    // True while a scene is being unloaded (during OnDisable/OnDestroy of its objects).
    static bool IsSceneUnloading();

private:
    friend class GameObject;
    friend class Scene;
    friend struct ObjectBuilder;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awakened = false;
    bool _started = false;
    bool _isDestroying = false;
    bool _enabledCalled = false; // OnEnable ran and OnDisable has not yet
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
} // namespace engine
