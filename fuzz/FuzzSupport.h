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
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Readers log what is wrong with their input; a fuzzer feeds millions of wrong inputs.
inline void QuietLog() {
    engine::Log::SetSink([](const engine::LogEntry&) {});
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
