#pragma once
// The engine's log: information and error lines, an on/off switch, and a capture
// that tests (and the headless runner) can read back.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Message;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
    // An error about damaged data the player or a developer must learn of (a broken table,
    // a stored value out of range): written even while the log is switched off.
    static void DataError(std::string_view message);

    // Switched off, nothing reaches the sink or the capture.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Where lines go; by default standard error. Pass nullptr for the default.
    using Sink = std::function<void(const LogEntry&)>;
    static void SetSink(Sink sink);

    // Keeps a copy of every line written while capturing (tests read it).
    static void StartCapture();
    static void StopCapture();
    static const std::vector<LogEntry>& Captured();
    static bool Contains(std::string_view fragment);

private:
    static void WriteAlways(LogLevel level, std::string_view message);
};

} // namespace engine
