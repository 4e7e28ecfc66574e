#pragma once
// The library's few log lines (a damaged store moved aside, a migration) go to one sink
// that the program chooses; by default they go to standard error. The sink may be called
// from any thread that uses the library.

#include <functional>
#include <string_view>

namespace service {

enum class LogLevel { Info, Error };

using LogSink = std::function<void(LogLevel, std::string_view message)>;

// Replaces the sink; an empty function restores standard error.
void SetLogSink(LogSink sink);
void LogInfo(std::string_view message);
void LogError(std::string_view message);

} // namespace service
