#pragma once
// The engine's log: notices (information and error lines), failures, an on/off switch for
// notices, a file that keeps every failure, and a capture that tests can read back.
//
// A failure is something the player or the run loses or cannot get: a save that did not
// happen, a recording that could not be written, a file that cannot be loaded. Failures are
// never silenced, whatever the game switched off.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error, Failure };

struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Message;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Error(std::string_view message);
    static void Failure(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Switched off, notices (Info and Error) reach nothing; failures always go through.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Where lines go; by default standard error. Pass nullptr for the default.
    using Sink = std::function<void(const LogEntry&)>;
    static void SetSink(Sink sink);

    // Failures are also appended to this file, each with its UTC time (the program keeps one
    // in its data folder). It is opened at the first failure, so a clean run leaves no file;
    // one grown past MAX_ERROR_FILE_BYTES is moved to "<name>.old" first. An empty path
    // stops the file. A file that cannot be written is reported once on the sink.
    static constexpr std::uintmax_t MAX_ERROR_FILE_BYTES = 1024 * 1024;
    static void SetErrorFile(const std::filesystem::path& path);

    // Keeps a copy of every line written while capturing (tests read it).
    static void StartCapture();
    static void StopCapture();
    static const std::vector<LogEntry>& Captured();
    static bool Contains(std::string_view fragment);
};

} // namespace engine
