/*
 * Decides per client whether a request may pass. Take refills the client's bucket for the time
 * passed, then spends one token or returns the wait for the next. Buckets and call counter share
 * one mutex.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {
namespace {
constexpr std::size_t FORGET_EVERY = 4096; // calls between sweeps of idle clients
}

// A bucket capped below 1 could never hold the whole token a request costs.
RateLimiter::RateLimiter(double requestsPerSecond, double burst)
    : _rate(requestsPerSecond), _burst(std::max(1.0, burst)) {}

int RateLimiter::Take(const std::string& client, Clock::time_point now) {
    if (_rate <= 0) {
        return 0;
    }
    std::lock_guard lock(_mutex);
    if (++_calls % FORGET_EVERY == 0) {
        ForgetIdle(now);
    }
    auto [found, isNew] = _buckets.try_emplace(client, Bucket{_burst, now});
    Bucket& bucket = found->second;
    if (!isNew) {
        const double seconds = std::chrono::duration<double>(now - bucket.Updated).count();
        // `now` is taken before the lock, so it can be older than Updated; that counts as no time
        // passed.
        bucket.Tokens = std::min(_burst, bucket.Tokens + std::max(0.0, seconds) * _rate);
        bucket.Updated = now;
    }
    if (bucket.Tokens >= 1.0) {
        bucket.Tokens -= 1.0;
        return 0;
    }
    // At rate 0.5 with 0.25 tokens left: 0.75 / 0.5 = 1.5, rounded up to 2 seconds.
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.Tokens) / _rate)));
}

void RateLimiter::ForgetIdle(Clock::time_point now) {
    // A bucket that has filled up again says nothing a new one would not.
    const auto full = std::chrono::duration<double>(_burst / _rate);
    for (auto it = _buckets.begin(); it != _buckets.end();) {
        if (now - it->second.Updated > full) {
            it = _buckets.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace server
