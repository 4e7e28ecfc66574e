/*
 * Builds one JSON line per event and hands it to a replaceable writer function or to standard
 * error. The line is finished before the mutex is taken, so threads wait for each other only while
 * writing. The same mutex guards the writer pointer, so it cannot change in the middle of a line.
 */
#include "server/JsonLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace server {
namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

LogWriter& Writer() {
    static LogWriter writer = nullptr;
    return writer;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &parts);
    char full[48];
    // Padded to three digits: 7 ms gives .007, where a plain %d would give .7.
    std::snprintf(full, sizeof(full), "%s.%03dZ", text, static_cast<int>(millis));
    return full;
}

} // namespace

void LogEvent(LogLevel level, std::string_view event, nlohmann::ordered_json fields) {
    nlohmann::ordered_json line = {{"time", UtcNow()},
                                   {"level", level == LogLevel::Error ? "error" : "info"},
                                   {"event", event}};
    if (fields.is_object()) {
        for (auto& [name, value] : fields.items()) {
            line[name] = std::move(value);
        }
    }
    // Invalid UTF-8 becomes U+FFFD here; the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(LogMutex());
    if (Writer()) {
        // Runs with the mutex held, so a writer must not call LogEvent or SetLogWriter.
        Writer()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void SetLogWriter(LogWriter writer) {
    std::lock_guard lock(LogMutex());
    Writer() = writer;
}

} // namespace server
