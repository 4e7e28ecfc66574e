/*
 * Turns each co_await into a RoutineWait record in the promise and suspends; the scheduler reads
 * that record to decide when to resume. The record is reset before it is filled, so nothing of an
 * earlier wait lingers. A Routine that still holds its frame destroys it, while a released frame
 * belongs to the scheduler.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // The game loop never throws: a routine that does is ended with a log line.
    try {
        // Rethrown only to learn its type. Afterwards the coroutine reaches its final suspend and
        // counts as done.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine ended with an error: ") + e.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown error");
    }
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    Wait = {};
    Wait.What = RoutineWait::Kind::Seconds;
    Wait.WakeTime = Engine::Current().GetClock().Now() + (w.Seconds > 0.0f ? w.Seconds : 0.0f);
    // Even a wait of zero or negative seconds gives way until the next frame.
    Wait.WakeFrame = Engine::Current().GetClock().FrameCount() + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    Wait = {};
    Wait.What = RoutineWait::Kind::Frame;
    Wait.WakeFrame = Engine::Current().GetClock().FrameCount() + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    Wait = {};
    Wait.What = RoutineWait::Kind::Condition;
    Wait.Until = std::move(w.Condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(const AsyncOperation& op) {
    // Only the address is kept, so the operation must live until the wait is over.
    const AsyncOperation* operation = &op;
    return await_transform(WaitUntil{[operation] { return operation->IsDone(); }});
}

std::suspend_always Routine::promise_type::await_transform(RoutineHandle other) {
    Wait = {};
    Wait.What = RoutineWait::Kind::Routine;
    Wait.RoutineId = other.Id;
    return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

} // namespace engine
