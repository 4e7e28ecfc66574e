/*
 * Holds a list of named calls, each tied to an owning component and a due time. Cancelling only
 * marks entries; RunDue drops those and the ones whose owner is gone, then runs what is due.
 */
#include "engine/core/DelayedCalls.h"

#include "engine/core/Component.h"

#include <algorithm>

namespace engine {

void DelayedCalls::Schedule(Component& owner, std::string name, double dueTime,
                            std::function<void()> call) {
    _calls.push_back({dueTime, _nextSequence++, Handle<Component>(owner), &owner, std::move(name),
                      std::move(call)});
}

void DelayedCalls::Cancel(const Component& owner, std::string_view name) {
    for (Call& c : _calls) {
        // A new component may sit at a dead one's address, so the handle must be live too.
        if (c.OwnerKey == &owner && c.Name == name && c.Owner) {
            c.Cancelled = true;
        }
    }
}

void DelayedCalls::CancelAll(const Component& owner) {
    for (Call& c : _calls) {
        if (c.OwnerKey == &owner) {
            c.Cancelled = true;
        }
    }
}

bool DelayedCalls::IsScheduled(const Component& owner, std::string_view name) const {
    return std::any_of(_calls.begin(), _calls.end(), [&](const Call& c) {
        return !c.Cancelled && c.OwnerKey == &owner && c.Owner && c.Name == name;
    });
}

void DelayedCalls::RunDue(double now) {
    // Drop cancelled calls, then note which calls are due now, in order. Each is looked
    // up again before it runs, since an earlier call may cancel it.
    _calls.erase(std::remove_if(_calls.begin(), _calls.end(),
                                [](const Call& c) { return c.Cancelled || !c.Owner; }),
                 _calls.end());
    // Sequence numbers, not pointers, since a call may schedule others and move the list's
    // storage. The pairs (2.0, 7), (1.5, 9), (1.5, 8) run as 8, 9, 7.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const Call& c : _calls) {
        if (c.DueTime <= now) {
            due.emplace_back(c.DueTime, c.Sequence);
        }
    }
    std::sort(due.begin(), due.end());
    for (const auto& [time, sequence] : due) {
        auto it = std::find_if(_calls.begin(), _calls.end(),
                               [seq = sequence](const Call& c) { return c.Sequence == seq; });
        if (it == _calls.end()) {
            continue;
        }
        // Taken out of the list first, so the call can schedule or clear without disturbing the
        // function being run.
        Call call = std::move(*it);
        _calls.erase(it);
        if (call.Cancelled || !call.Owner || call.Owner->GetGameObject().IsDestroying()) {
            continue;
        }
        call.Invoke();
    }
}

} // namespace engine
