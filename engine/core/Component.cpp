/*
 * Switches a component on and off and hands its routines and delayed calls to the running engine,
 * which keeps them. Those calls need a current engine; only IsSceneUnloading copes without one.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool bEnabled) {
    if (_enabled == bEnabled) {
        return;
    }
    _enabled = bEnabled;
    // Only the flag changes while the object is being built, is inactive, or the component is
    // being destroyed; no callback runs.
    if (_gameObject->_isBuilding || _isDestroying || !_gameObject->ActiveInHierarchy()) {
        return;
    }
    if (bEnabled) {
        _gameObject->AwakeAndEnable(*this);
    } else if (_enabledCalled) {
        // Cleared before the call, so that if OnDisable switches the component on again, the new
        // state is not overwritten afterwards.
        _enabledCalled = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle routine) {
    Engine::Current().Routines().Stop(routine);
}

void Component::StopAllRoutines() {
    Engine::Current().Routines().StopAll(*this);
}

bool Component::IsRoutineRunning(RoutineHandle routine) const {
    return Engine::Current().Routines().IsRunning(routine);
}

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
    Engine& engine = Engine::Current();
    const double delay = delaySeconds > 0.0f ? delaySeconds : 0.0;
    // The due time is absolute: 0.5 s asked for at 12.0 is due at 12.5, and a negative delay is
    // due at 12.0.
    engine.Calls().Schedule(*this, std::move(name), engine.GetClock().Now() + delay,
                            std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    Engine::Current().Calls().Cancel(*this, name);
}

void Component::CancelInvoke() {
    Engine::Current().Calls().CancelAll(*this);
}

bool Component::IsInvoking(std::string_view name) const {
    return Engine::Current().Calls().IsScheduled(*this, name);
}

bool Component::IsSceneUnloading() {
    Engine* engine = Engine::CurrentOrNull();
    return engine && engine->IsSceneUnloading();
}

} // namespace engine
