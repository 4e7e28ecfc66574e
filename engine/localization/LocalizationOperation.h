#pragma once
// Handles of the localization service's asynchronous steps, and its locale-changed event.
//
// A handle is a cheap copy of shared state: every copy sees the same result. Completion
// handlers run on the main thread while the engine drains MainThreadQueue (after the frame
// steps, before routines resume); one added to a handle that is already done runs at once.
// A handler may name an owner object: once that object is destroyed the handler is dropped
// unrun, so a label destroyed with its scene is never called back. Handles are awaitable
// from a routine (co_await handle) because they are AsyncOperations.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/localization/Locale.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace localization_detail {

// A handler kept with the life record of its owner (none: always called).
struct GuardedCall {
    std::function<void()> Call;
    std::shared_ptr<ObjectLife> Owner;
    bool HasOwner = false;

    static GuardedCall For(std::function<void()> call, const Object* owner);
    bool IsOwnerAlive() const { return !HasOwner || (Owner && Owner->Target); }
};

struct OperationState {
    bool IsDone = false;
    bool IsSuccess = false;
    std::string Result;
    std::vector<GuardedCall> Handlers;

    // Marks the operation done and runs its handlers once, in the order they were added.
    void Complete(bool bSuccess, std::string result);
};

} // namespace localization_detail

// Loading the locale list and every string table (Localization::GetInitializationOperation).
class InitializationOperation final : public AsyncOperation {
public:
    using Handler = std::function<void(const InitializationOperation&)>;

    InitializationOperation() = default;

    bool IsDone() const override { return _state && _state->IsDone; }
    // The locale list was read (an empty or missing list still completes, unsuccessfully).
    bool IsSuccess() const { return _state && _state->IsSuccess; }
    // Runs at the drain after loading finished; at once when it already has.
    void OnCompleted(Handler handler, const Object* owner = nullptr);

    // Made by the service.
    explicit InitializationOperation(std::shared_ptr<localization_detail::OperationState> state)
        : _state(std::move(state)) {}

private:
    std::shared_ptr<localization_detail::OperationState> _state;
};

// One text looked up by table and key (Localization::GetLocalizedStringAsync).
class LocalizedStringOperation final : public AsyncOperation {
public:
    using Handler = std::function<void(const LocalizedStringOperation&)>;

    LocalizedStringOperation() = default;

    bool IsDone() const override { return _state && _state->IsDone; }
    // A text was found: in the asked locale or, failing that, in the first (source) locale.
    bool IsSuccess() const { return _state && _state->IsSuccess; }
    // The text once done; the key itself when no locale has it (so the gap shows).
    const std::string& Result() const;
    void OnCompleted(Handler handler, const Object* owner = nullptr);

    // Made by the service.
    explicit LocalizedStringOperation(std::shared_ptr<localization_detail::OperationState> state)
        : _state(std::move(state)) {}

private:
    std::shared_ptr<localization_detail::OperationState> _state;
};

// The selected-locale-changed event. Raised synchronously by SetSelectedLocale, after the
// new locale is selected, to the subscribers in subscription order.
class LocaleChangedEvent {
public:
    using Handler = std::function<void(const Locale&)>;
    using Subscription = std::uint64_t; // 0 is never handed out

    // With an owner, the handler is dropped once the owner is destroyed, even when nobody
    // unsubscribes (the event outlives every scene).
    Subscription Subscribe(Handler handler, const Object* owner = nullptr);
    // Unknown or already removed subscriptions are ignored. Safe inside a handler.
    void Unsubscribe(Subscription subscription);
    // Subscribers whose owner (if any) still exists.
    size_t SubscriberCount() const;

    void Invoke(const Locale& locale);

private:
    struct Entry {
        Subscription Id = 0;
        Handler Call;
        std::shared_ptr<ObjectLife> Owner;
        bool HasOwner = false;
        bool IsAlive() const { return !HasOwner || (Owner && Owner->Target); }
    };
    void DropDead();

    std::vector<Entry> _entries;
    Subscription _next = 1;
};

} // namespace engine
