/*
 * Runs a call bound by name, looking up its target, component and method afresh on every
 * invocation.
 */
#include "engine/core/SceneEvent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace engine {

void SceneCall::Invoke() {
    GameObject* target = Target.Get();
    if (!target) {
        // Both failures share this flag and nothing here resets it, so one call logs at most once.
        if (!Reported) {
            Reported = true;
            Log::Error("Scene event: the target of '" + Method + "' no longer exists");
        }
        return;
    }
    for (const auto& c : target->Components()) {
        if (ComponentRegistry::Global().NameOf(*c) == ComponentType) {
            if (std::function<void()> method = c->FindMethod(Method)) {
                method();
                return;
            }
            // Only the first component of the named type is asked; a second is not tried.
            break;
        }
    }
    if (!Reported) {
        Reported = true;
        Log::Error("Scene event: '" + target->Name + "' has no " + ComponentType + "." + Method);
    }
}

} // namespace engine
