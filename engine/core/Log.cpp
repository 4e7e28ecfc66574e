/*
 * Sends each log line to one sink and keeps failures in a file as well. Everything shares one
 * LogState: Write drops silenced notices, copies the entry into the capture, emits it, and for a
 * failure appends it to the file, which is opened on demand. Trouble with that file is reported
 * through Emit alone, so it cannot loop back into the file code.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>

namespace engine {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct LogState {
    bool Enabled = true;
    bool Capturing = false;
    Log::Sink Sink;
    std::vector<LogEntry> Captured;
    std::filesystem::path ErrorFilePath;
    std::unique_ptr<std::FILE, FileCloser> ErrorFile;
    // Once set, the file is not tried again until SetErrorFile clears this, so the warning comes
    // once instead of with every failure.
    bool HasErrorFileFailed = false;
};

// Built on first use, so code that logs during static initialization finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

void DefaultSink(const LogEntry& entry) {
    std::fprintf(stderr, "%s %.*s\n", entry.Level == LogLevel::Info ? "[info]" : "[error]",
                 static_cast<int>(entry.Message.size()), entry.Message.data());
}

void Emit(const LogEntry& entry) {
    LogState& s = State();
    if (s.Sink) {
        s.Sink(entry);
    } else {
        DefaultSink(entry);
    }
}

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::FILE* OpenErrorFile(LogState& s) {
    if (s.ErrorFile || s.ErrorFilePath.empty() || s.HasErrorFileFailed) {
        return s.ErrorFile.get();
    }
    std::error_code error;
    // For a missing file file_size sets error and returns the largest value, so the !error test is
    // what prevents a pointless rename. A file of exactly 1048576 bytes stays; one byte more moves
    // it.
    if (std::filesystem::file_size(s.ErrorFilePath, error) > Log::MAX_ERROR_FILE_BYTES && !error) {
        std::filesystem::path old = s.ErrorFilePath;
        old += ".old";
        // A failed rename is ignored: the file is then opened for appending as it is.
        std::filesystem::rename(s.ErrorFilePath, old, error);
    }
    s.ErrorFile.reset(std::fopen(s.ErrorFilePath.c_str(), "a"));
    if (!s.ErrorFile) {
        s.HasErrorFileFailed = true;
        Emit({LogLevel::Failure, "cannot write the error log '" + s.ErrorFilePath.string() +
                                     "'; failures go to standard error only"});
    }
    return s.ErrorFile.get();
}

void AppendToErrorFile(LogState& s, const LogEntry& entry) {
    std::FILE* file = OpenErrorFile(s);
    if (!file) {
        return;
    }
    const std::string line = UtcNow() + " " + entry.Message + "\n";
    // Flushed after every line, so a failure already logged is not left in the program's buffer if
    // it crashes.
    if (std::fputs(line.c_str(), file) < 0 || std::fflush(file) != 0) {
        s.ErrorFile.reset();
        s.HasErrorFileFailed = true;
        Emit({LogLevel::Failure, "cannot write the error log '" + s.ErrorFilePath.string() +
                                     "'; failures go to standard error only"});
    }
}

} // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
void Log::Failure(std::string_view message) {
    Write(LogLevel::Failure, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (!s.Enabled && level != LogLevel::Failure) {
        return;
    }
    LogEntry entry{level, std::string(message)};
    // Comes after the switch above, so silenced notices are not captured either.
    if (s.Capturing) {
        s.Captured.push_back(entry);
    }
    Emit(entry);
    if (level == LogLevel::Failure) {
        AppendToErrorFile(s, entry);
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

void Log::SetErrorFile(const std::filesystem::path& path) {
    LogState& s = State();
    s.ErrorFile.reset();
    s.ErrorFilePath = path;
    s.HasErrorFileFailed = false;
}

void Log::StartCapture() {
    State().Capturing = true;
    State().Captured.clear();
}

void Log::StopCapture() {
    // The captured lines stay readable until the next StartCapture clears them.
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
