#include "engine/core/Time.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Clock::BeginFrame(double realSeconds) {
    // A broken frame time (NaN, infinite) counts as none, or the clock would never recover.
    const double real =
        std::isfinite(realSeconds) ? std::clamp(realSeconds, 0.0, _maxRealFrameTime) : 0.0;
    _realDeltaTime = real;
    _realTime += real;
    _deltaTime = real * _timeScale;
    _time += _deltaTime;
    ++_frameCount;
}

bool Clock::NextFixedStep() {
    // A small tolerance keeps 0.02 multiples from being lost to rounding of the sum.
    if (static_cast<double>(_fixedSteps + 1) * FIXED_DELTA_TIME <= _time + 1e-9) {
        ++_fixedSteps;
        _inFixedStep = true;
        return true;
    }
    _inFixedStep = false;
    return false;
}

namespace Time {
float Now() {
    return static_cast<float>(Engine::Current().GetClock().Now());
}
double NowPrecise() {
    return Engine::Current().GetClock().Now();
}
float DeltaTime() {
    return static_cast<float>(Engine::Current().GetClock().DeltaTime());
}
float FixedDeltaTime() {
    return static_cast<float>(Clock::FIXED_DELTA_TIME);
}
float RealDeltaTime() {
    return static_cast<float>(Engine::Current().GetClock().RealDeltaTime());
}
float TimeScale() {
    return Engine::Current().GetClock().TimeScale();
}
void SetTimeScale(float scale) {
    Engine::Current().GetClock().SetTimeScale(scale);
}
std::int64_t FrameCount() {
    return Engine::Current().GetClock().FrameCount();
}
} // namespace Time

} // namespace engine
