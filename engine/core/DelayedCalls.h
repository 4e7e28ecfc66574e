#pragma once
// Delayed calls of a named method of a component, in game seconds.
// Due calls run in order of due time, then of scheduling.

#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class DelayedCalls {
public:
    void Schedule(Component& owner, std::string name, double dueTime, std::function<void()> call);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    bool IsScheduled(const Component& owner, std::string_view name) const;
    size_t Count() const { return _calls.size(); }

    // Runs every call due at or before now that was scheduled before this call.
    void RunDue(double now);
    void Clear() { _calls.clear(); }

private:
    struct Call {
        double DueTime;
        std::uint64_t Sequence;
        Handle<Component> Owner;
        const Component* OwnerKey;
        std::string Name;
        std::function<void()> Invoke;
        bool Cancelled = false;
    };
    std::vector<Call> _calls;
    std::uint64_t _nextSequence = 0;
};

} // namespace engine
