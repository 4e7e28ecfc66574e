#pragma once
// What every harness shares: the input as text, a quiet log, and a check that stops the run
// when a reader breaks one of its promises (a read that comes back different, say).
//
// A harness is one file, <name>_fuzz.cpp, defining LLVMFuzzerTestOneInput (and, if it needs
// set-up, LLVMFuzzerInitialize); its seeds are real files in seeds/<name>/. See README.md.

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Readers log what is wrong with their input; a fuzzer feeds millions of wrong inputs.
inline void QuietLog() {
    engine::Log::SetSink([](const engine::LogEntry&) {});
}

namespace detail {
inline std::filesystem::path& ScratchPath() {
    static std::filesystem::path path;
    return path;
}
} // namespace detail

// A folder of the harness's own for readers that take files: in memory (/dev/shm) where the
// system has it, made on first use and removed when the process ends normally.
inline const std::filesystem::path& ScratchFolder() {
    static const bool bMade = [] {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
                ? memory
                : std::filesystem::temp_directory_path();
        detail::ScratchPath() = base / ("candy-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(detail::ScratchPath());
        // Registered after the path is made, so it runs before the path is destroyed.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(detail::ScratchPath(), ignored);
        });
        return true;
    }();
    (void)bMade;
    return detail::ScratchPath();
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::fuzz::Broken(#condition, __FILE__, __LINE__);                                        \
        }                                                                                          \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
