/*
 * Hands completions from other threads to whichever thread calls Drain. Expect counts a piece of
 * work and returns a Ticket, which gives that count back once, through Post or, if dropped,
 * through Release. One mutex guards the queue, the count and the flags, and _changed wakes a Drain
 * that is waiting.
 */
#include "engine/core/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <utility>

namespace engine {

MainThreadQueue::Ticket::Ticket(Ticket&& other) noexcept
    : _queue(std::exchange(other._queue, nullptr)) {}

MainThreadQueue::Ticket& MainThreadQueue::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        Release();
        _queue = std::exchange(other._queue, nullptr);
    }
    return *this;
}

MainThreadQueue::Ticket::~Ticket() {
    Release();
}

void MainThreadQueue::Ticket::Post(std::function<void()> completion) {
    // Emptying _queue first means a second Post, or the destructor after it, does nothing, so the
    // count drops once per ticket.
    if (MainThreadQueue* queue = std::exchange(_queue, nullptr)) {
        queue->Finish(std::move(completion));
    }
}

void MainThreadQueue::Ticket::Release() {
    if (MainThreadQueue* queue = std::exchange(_queue, nullptr)) {
        queue->Finish(nullptr);
    }
}

MainThreadQueue& MainThreadQueue::Instance() {
    static MainThreadQueue queue;
    return queue;
}

MainThreadQueue::Ticket MainThreadQueue::Expect() {
    std::lock_guard lock(_mutex);
    ++_pending;
    return Ticket(this);
}

void MainThreadQueue::Post(std::function<void()> completion) {
    std::lock_guard lock(_mutex);
    // An empty function is left out because calling it in Drain would throw.
    if (!_closed && completion) {
        _queued.push_back(std::move(completion));
    }
    _changed.notify_all();
}

void MainThreadQueue::Finish(std::function<void()> completion) {
    std::lock_guard lock(_mutex);
    --_pending;
    if (!_closed && completion) {
        _queued.push_back(std::move(completion));
    }
    _changed.notify_all();
}

int MainThreadQueue::Drain() {
    std::vector<std::function<void()>> ready;
    {
        std::unique_lock lock(_mutex);
        // With a count of 2, this waits until both tickets finish, the queue closes or the limit
        // passes; late completions are left for a later Drain.
        if (_waitForPending && _pending > 0) {
            const bool finished =
                _changed.wait_for(lock, _waitLimit, [this] { return _pending <= 0 || _closed; });
            if (!finished) {
                Log::Error("Work handed to another thread did not finish within " +
                           std::to_string(_waitLimit.count()) + " ms; going on without it");
            }
        }
        ready.swap(_queued);
    }
    // Runs without the lock, so a completion may itself call Post or Expect; what it posts waits
    // for the next Drain.
    for (auto& completion : ready) {
        completion();
    }
    return static_cast<int>(ready.size());
}

void MainThreadQueue::SetWaitForPendingWork(bool wait, std::chrono::milliseconds limit) {
    std::lock_guard lock(_mutex);
    _waitForPending = wait;
    _waitLimit = limit;
}

int MainThreadQueue::PendingTickets() const {
    std::lock_guard lock(_mutex);
    return _pending;
}

void MainThreadQueue::Close() {
    std::lock_guard lock(_mutex);
    _closed = true;
    _queued.clear();
    _changed.notify_all();
}

void MainThreadQueue::Reset() {
    std::lock_guard lock(_mutex);
    // _pending is kept, since tickets still out will each lower it when they finish.
    _closed = false;
    _queued.clear();
    _waitForPending = false;
}

} // namespace engine
