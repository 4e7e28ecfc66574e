#pragma once
// An event of the program-long data services (the progress store, the back-end
// connection): handlers subscribe and unsubscribe by token and run in subscription order
// on the main thread. A handler may name an owner object; once that object is destroyed
// the handler is dropped, so a component destroyed with its scene is never called even if
// it did not unsubscribe. Subscribing or unsubscribing inside a handler is safe.

#include "engine/core/Object.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace game {

template <class... Args>
class DataEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Subscription = std::uint64_t; // 0 is never handed out

    Subscription Subscribe(Handler handler, const engine::Object* owner = nullptr) {
        DropDead();
        Entry entry;
        entry.Id = _next++;
        entry.Call = std::move(handler);
        if (owner) {
            entry.Owner = owner->Life();
            entry.HasOwner = true;
        }
        _entries.push_back(std::move(entry));
        return _entries.back().Id;
    }

    // Unknown, already removed and 0 subscriptions are ignored.
    void Unsubscribe(Subscription subscription) {
        for (Entry& entry : _entries) {
            if (entry.Id == subscription) {
                entry.Call = nullptr;
            }
        }
    }

    size_t SubscriberCount() const {
        return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(),
                                                 [](const Entry& e) { return e.IsAlive(); }));
    }
    bool HasSubscribers() const { return SubscriberCount() > 0; }

    // Calls every handler subscribed now; one removed by an earlier handler is skipped,
    // one added by a handler waits for the next Invoke.
    void Invoke(Args... args) {
        std::vector<Subscription> ids;
        ids.reserve(_entries.size());
        for (const Entry& e : _entries) {
            ids.push_back(e.Id);
        }
        for (const Subscription id : ids) {
            const auto found = std::find_if(_entries.begin(), _entries.end(),
                                            [&](const Entry& e) { return e.Id == id; });
            if (found == _entries.end() || !found->IsAlive()) {
                continue;
            }
            const Handler call = found->Call; // the list may change while it runs
            call(args...);
        }
        DropDead();
    }

    void Clear() { _entries.clear(); }

private:
    struct Entry {
        Subscription Id = 0;
        Handler Call;
        std::shared_ptr<engine::ObjectLife> Owner;
        bool HasOwner = false;
        bool IsAlive() const { return Call && (!HasOwner || (Owner && Owner->Target)); }
    };
    void DropDead() {
        std::erase_if(_entries, [](const Entry& e) { return !e.IsAlive(); });
    }

    std::vector<Entry> _entries;
    Subscription _next = 1;
};

} // namespace game
