#pragma once
// Hands results from worker threads to the main thread at one fixed point of the frame.
//
// A service that works on another thread (a back-end call, a table load) takes a Ticket
// when it starts the work and posts its completion with that ticket. The engine drains
// the queue once per frame, after the frame steps and before routines resume, so a
// routine awaiting the result resumes in the same frame and completion handlers always
// run on the main thread, between components' callbacks, never inside one.
//
// Deterministic runs (headless, replays) switch on SetWaitForPendingWork: the drain then
// waits until every ticket taken so far has been posted, so a result arrives in the frame
// after its request whatever the machine's speed. Once Close() has run (the program is
// quitting) posts are dropped and nothing is delivered any more.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // One expected completion. Move-only; a ticket dropped without Post still counts
    // as done, so a failed worker never stalls a deterministic drain.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket();

        // Delivers the completion on the main thread at the next drain (any thread).
        void Post(std::function<void()> completion);
        bool IsValid() const { return _queue != nullptr; }

    private:
        friend class MainThreadQueue;
        explicit Ticket(MainThreadQueue* queue) : _queue(queue) {}
        void Release();
        MainThreadQueue* _queue = nullptr;
    };

    // The program's queue; lives for the whole run (services outlive scenes).
    static MainThreadQueue& Instance();

    // Takes a ticket for work whose completion will be posted later (any thread).
    Ticket Expect();
    // Posts a completion that needs no ticket (any thread).
    void Post(std::function<void()> completion);

    // Runs every posted completion in posting order (main thread only). Completions
    // posted while draining run at the next drain. Returns how many ran.
    int Drain();

    void SetWaitForPendingWork(bool wait,
                               std::chrono::milliseconds limit = std::chrono::seconds(30));
    bool WaitsForPendingWork() const { return _waitForPending; }
    int PendingTickets() const;

    // The program is quitting: drop what is queued and refuse further posts.
    void Close();
    // Opens the queue again and forgets everything (tests, a new engine).
    void Reset();

private:
    void Finish(std::function<void()> completion);

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::function<void()>> _queued;
    int _pending = 0;
    bool _closed = false;
    bool _waitForPending = false;
    std::chrono::milliseconds _waitLimit{30000};
};

} // namespace engine
