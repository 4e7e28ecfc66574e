#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    bool Enabled = true;
    bool Capturing = false;
    Log::Sink Sink;
    std::vector<LogEntry> Captured;
};

LogState& State() {
    static LogState state;
    return state;
}

void DefaultSink(const LogEntry& entry) {
    std::fprintf(stderr, "%s %.*s\n", entry.Level == LogLevel::Error ? "[error]" : "[info]",
                 static_cast<int>(entry.Message.size()), entry.Message.data());
}

} // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    if (State().Enabled) {
        WriteAlways(level, message);
    }
}

void Log::DataError(std::string_view message) {
    WriteAlways(LogLevel::Error, message);
}

void Log::WriteAlways(LogLevel level, std::string_view message) {
    LogState& s = State();
    LogEntry entry{level, std::string(message)};
    if (s.Capturing) {
        s.Captured.push_back(entry);
    }
    if (s.Sink) {
        s.Sink(entry);
    } else {
        DefaultSink(entry);
    }
}

void Log::SetEnabled(bool enabled) {
    State().Enabled = enabled;
}
bool Log::IsEnabled() {
    return State().Enabled;
}
void Log::SetSink(Sink sink) {
    State().Sink = std::move(sink);
}

void Log::StartCapture() {
    State().Capturing = true;
    State().Captured.clear();
}

void Log::StopCapture() {
    State().Capturing = false;
}
const std::vector<LogEntry>& Log::Captured() {
    return State().Captured;
}

bool Log::Contains(std::string_view fragment) {
    for (const LogEntry& e : State().Captured) {
        if (e.Message.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace engine
