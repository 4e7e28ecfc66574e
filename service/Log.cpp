/*
 * Sends messages to the program's sink, or to standard error when none is set. The mutex stays
 * locked while the sink runs, so messages arrive one at a time, and a sink must not log or call
 * SetLogSink itself: the mutex is not recursive.
 */
#include "service/Log.h"

#include <cstdio>
#include <mutex>

namespace service {
namespace {

struct SinkState {
    std::mutex Mutex;
    LogSink Sink;
};

// Built on first use, so logging also works during static initialisation.
SinkState& State() {
    static SinkState state;
    return state;
}

void Write(LogLevel level, std::string_view message) {
    SinkState& state = State();
    std::lock_guard lock(state.Mutex);
    if (state.Sink) {
        state.Sink(level, message);
        return;
    }
    // The explicit length is needed because a string_view may lack a terminating zero.
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]",
                 static_cast<int>(message.size()), message.data());
}

} // namespace

void SetLogSink(LogSink sink) {
    SinkState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Sink = std::move(sink);
}

void LogInfo(std::string_view message) {
    Write(LogLevel::Info, message);
}

void LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

} // namespace service
