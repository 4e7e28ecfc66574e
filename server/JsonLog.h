#pragma once
// The server's structured log: one JSON object per line on standard error, with the time
// (UTC), the level and an event name, and then the event's own fields. Safe from any
// thread. Nothing secret is ever handed to it: callers pass routes, never raw paths with
// queries, and never headers or bodies.

#include <nlohmann/json.hpp>

#include <string_view>

namespace server {

enum class LogLevel { Info, Error };

// {"time":"2026-01-02T03:04:05.678Z","level":"info","event":EVENT,...fields}
void LogEvent(LogLevel level, std::string_view event,
              nlohmann::ordered_json fields = nlohmann::ordered_json::object());

// Lines go here instead of standard error (tests); nullptr restores standard error.
using LogWriter = void (*)(std::string_view line);
void SetLogWriter(LogWriter writer);

} // namespace server
