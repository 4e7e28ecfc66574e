#pragma once
// Resumable routines: C++20 coroutines started on a component and owned by its object.
//
//   Routine NPC::E_DropCandies() {
//       for (int i = 0; i < count; ++i) {
//           DropOne();
//           co_await WaitForSeconds{delay};
//       }
//   }
//   StartRoutine(E_DropCandies());
//
// A started routine runs at once up to its first co_await, then resumes between
// frames (after the frame steps) when what it waits for has come. A routine whose
// object is destroyed or switched off never resumes again.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Seconds, Frame, Condition, Routine };
    Kind What = Kind::None;
    double WakeTime = 0.0;       // Seconds: game time at which to resume
    std::int64_t WakeFrame = 0;  // Frame: first frame at which to resume
    std::function<bool()> Until; // Condition: resume once this returns true
    std::uint64_t RoutineId = 0; // Routine: resume once that routine has ended
};

// Wait this many seconds of game time (scaled; stands still at time scale 0).
struct WaitForSeconds {
    float Seconds = 0.0f;
};
// Wait until the next frame.
struct NextFrame {};
// Wait until the condition holds; it is checked once per frame.
struct WaitUntil {
    std::function<bool()> Condition;
};
// Something that finishes later (a load, a request); awaited as WaitUntil(IsDone).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
};

// Names a started routine; stays valid (and reads as not running) after it ends.
struct RoutineHandle {
    std::uint64_t Id = 0;
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type {
        RoutineWait Wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(const AsyncOperation& op);
        std::suspend_always await_transform(RoutineHandle other);
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame over to the scheduler.
    HandleType Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(HandleType h) : _handle(h) {}
    HandleType _handle;
};

} // namespace engine
