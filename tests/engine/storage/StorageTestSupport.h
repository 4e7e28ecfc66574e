#pragma once
// Shared helpers for the storage tests: a scratch folder that cleans itself up, a scoped
// environment variable, a log capture that keeps the console quiet, and file helpers.

#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace storage_test {

using testing_support::TempFolder;

// Sets (or with nullopt, unsets) a variable for the scope, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        Apply(value);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() { Apply(_old); }

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(_name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(_name.c_str());
        }
    }

    std::string _name;
    std::optional<std::string> _old;
};

// Captures log lines without printing them.
class QuietLog {
public:
    QuietLog() {
        engine::Log::SetSink([](const engine::LogEntry&) {});
        engine::Log::StartCapture();
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
    ~QuietLog() {
        engine::Log::StopCapture();
        engine::Log::SetSink(nullptr);
    }

    int ErrorCount() const {
        int count = 0;
        for (const engine::LogEntry& entry : engine::Log::Captured()) {
            count += entry.Level != engine::LogLevel::Info ? 1 : 0;
        }
        return count;
    }
};

inline void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadRaw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace storage_test
