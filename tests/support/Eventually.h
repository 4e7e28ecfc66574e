#pragma once
// Waits on work that runs on another thread (a server, the services' worker, a child process).
// The limit is wall-clock time and generous: a loaded two-core machine may take many times
// longer than a quiet one, and a wait that ends early only slows a test that is failing anyway.

#include <chrono>
#include <thread>

namespace testing_support {

inline constexpr std::chrono::seconds EVENTUALLY_LIMIT{20};

// True as soon as the condition holds; false if it still does not after the limit.
template <typename Condition>
bool Eventually(Condition&& condition, std::chrono::milliseconds limit = EVENTUALLY_LIMIT) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testing_support
