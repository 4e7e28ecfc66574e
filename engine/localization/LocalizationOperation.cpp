/*
 * Runs the completion handlers of asynchronous handles and the subscribers of the locale event,
 * skipping those whose owner is gone. Handles are thin wrappers over a shared OperationState,
 * which stores handlers until Complete runs them. The event finds its entries by id, because
 * handlers may change the list while it is being raised.
 */
#include "engine/localization/LocalizationOperation.h"

#include <algorithm>

namespace engine {
namespace localization_detail {

GuardedCall GuardedCall::For(std::function<void()> call, const Object* owner) {
    GuardedCall guarded;
    guarded.Call = std::move(call);
    // HasOwner tells "no owner given", which always runs, from "owner destroyed", which does not.
    if (owner) {
        guarded.Owner = owner->Life();
        guarded.HasOwner = true;
    }
    return guarded;
}

// The first completion wins; a later one changes neither the result nor the flags.
void OperationState::Complete(bool bSuccess, std::string result) {
    if (IsDone) {
        return;
    }
    IsDone = true;
    IsSuccess = bSuccess;
    Result = std::move(result);
    std::vector<GuardedCall> handlers;
    // The state is already done here, so a handler added from within a handler runs at once
    // instead of growing the list being walked.
    handlers.swap(Handlers);
    for (const GuardedCall& handler : handlers) {
        // Checked just before each call, so an owner destroyed by an earlier handler is respected.
        if (handler.IsOwnerAlive() && handler.Call) {
            handler.Call();
        }
    }
}

} // namespace localization_detail

namespace {

// The handler holds the state weakly: a handle kept only by its own handlers can go.
template <class Operation>
void AddHandler(const std::shared_ptr<localization_detail::OperationState>& state,
                typename Operation::Handler handler, const Object* owner) {
    // A default-made handle has no state, so a handler added to it is dropped and never called.
    if (!state || !handler) {
        return;
    }
    std::weak_ptr<localization_detail::OperationState> weak = state;
    auto guarded = localization_detail::GuardedCall::For(
        [weak, handler = std::move(handler)] {
            if (auto alive = weak.lock()) {
                handler(Operation(std::move(alive)));
            }
        },
        owner);
    if (state->IsDone) {
        if (guarded.IsOwnerAlive()) {
            guarded.Call();
        }
        return;
    }
    state->Handlers.push_back(std::move(guarded));
}

} // namespace

void InitializationOperation::OnCompleted(Handler handler, const Object* owner) {
    AddHandler<InitializationOperation>(_state, std::move(handler), owner);
}

const std::string& LocalizedStringOperation::Result() const {
    static const std::string none;
    return _state ? _state->Result : none;
}

void LocalizedStringOperation::OnCompleted(Handler handler, const Object* owner) {
    AddHandler<LocalizedStringOperation>(_state, std::move(handler), owner);
}

LocaleChangedEvent::Subscription LocaleChangedEvent::Subscribe(Handler handler,
                                                               const Object* owner) {
    // Sweeping here keeps entries of destroyed owners from piling up when the event is seldom
    // raised.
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

void LocaleChangedEvent::Unsubscribe(Subscription subscription) {
    const auto found = std::find_if(_entries.begin(), _entries.end(),
                                    [&](const Entry& e) { return e.Id == subscription; });
    if (found != _entries.end()) {
        // An entry that claims an owner but has none counts as dead, so SubscriberCount skips it
        // and DropDead removes it.
        found->Call = nullptr; // removed for good; the slot goes at the next sweep
        found->HasOwner = true;
        found->Owner.reset();
    }
}

size_t LocaleChangedEvent::SubscriberCount() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(),
                                             [](const Entry& e) { return e.IsAlive(); }));
}

void LocaleChangedEvent::DropDead() {
    std::erase_if(_entries, [](const Entry& e) { return !e.IsAlive(); });
}

void LocaleChangedEvent::Invoke(const Locale& locale) {
    // Handlers may subscribe or unsubscribe: walk the ids present now, and look each one up
    // again before calling it, so one removed meanwhile is not called.
    std::vector<Subscription> ids;
    ids.reserve(_entries.size());
    for (const Entry& e : _entries) {
        ids.push_back(e.Id);
    }
    // With ids 1, 2 and 3, if handler 1 removes 2 and adds 4, this round calls 1 and 3; 4 waits
    // for the next change.
    for (const Subscription id : ids) {
        const auto found = std::find_if(_entries.begin(), _entries.end(),
                                        [&](const Entry& e) { return e.Id == id; });
        if (found == _entries.end() || !found->IsAlive() || !found->Call) {
            continue;
        }
        const Handler call = found->Call; // the entry may move while the handler runs
        call(locale);
    }
    DropDead();
}

} // namespace engine
