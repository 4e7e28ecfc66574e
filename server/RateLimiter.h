#pragma once
// Per-client rate limits: a token bucket per client address, kept in this server
// instance's memory. Behind a load balancer each instance counts on its own, so the limit a
// client meets is per instance (N instances let through up to N times as much); the
// database is never touched for it, so a flood costs the shared database nothing.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // requestsPerSecond 0 switches the limit off.
    RateLimiter(double requestsPerSecond, double burst);

    // 0 when the request may go ahead; otherwise the whole seconds to wait (Retry-After).
    int Take(const std::string& client, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double Tokens = 0;
        Clock::time_point Updated;
    };
    void ForgetIdle(Clock::time_point now);

    double _rate;
    double _burst;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
    std::uint64_t _calls = 0;
};

} // namespace server
