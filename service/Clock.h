#pragma once
// Where the services read the time: seconds since 1970-01-01 00:00:00 UTC. Upload times,
// periods and ticket expiries all come from one Clock, so tests can set them exactly.

#include <atomic>
#include <cstdint>

namespace service {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowSeconds() const = 0;
};

// The machine's wall clock.
class SystemClock final : public Clock {
public:
    std::int64_t NowSeconds() const override;
};

// A clock that only moves when told to (tests; safe to read from any thread).
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t nowSeconds = 1'700'000'000) : _now(nowSeconds) {}
    std::int64_t NowSeconds() const override { return _now.load(); }
    void Set(std::int64_t nowSeconds) { _now.store(nowSeconds); }
    void Advance(std::int64_t seconds) { _now.fetch_add(seconds); }

private:
    std::atomic<std::int64_t> _now;
};

} // namespace service
