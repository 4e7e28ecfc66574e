#pragma once
// An event with handlers bound in the scene by name, plus handlers added by code.
//
// In a scene file, a list of calls:
//   "_onPointerDown": [ {"target": {"ref": "Player"}, "component": "PlayerController",
//                        "method": "TrySurprise"} ]
// Each call finds the named component on the target object and the method through
// its FindMethod; a call that cannot be made is logged once and skipped.

#include "engine/core/Fields.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct SceneCall {
    Handle<GameObject> Target;
    std::string ComponentType;
    std::string Method;
    bool Reported = false;

    void VisitFields(FieldVisitor& v) {
        v.Field("target", Target);
        v.Field("component", ComponentType);
        v.Field("method", Method);
    }
    void Invoke();
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size() + _calls.size(); }

    // Scene calls first (in their order), then code listeners (in theirs).
    void Invoke(Args... args) {
        for (SceneCall& call : _calls) {
            call.Invoke();
        }
        const std::vector<Listener> listeners = _listeners; // a listener may add listeners
        for (const Listener& l : listeners) {
            l(args...);
        }
    }

    void VisitFields(FieldVisitor& v, std::string_view name) { v.Field(name, _calls); }

private:
    std::vector<SceneCall> _calls;
    std::vector<Listener> _listeners;
};

} // namespace engine
