/*
 * Takes the wall clock's time since the epoch and drops the fraction of a second.
 */
#include "service/Clock.h"

#include <chrono>

namespace service {

std::int64_t SystemClock::NowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace service
