#pragma once
// The game clock. All gameplay time is game time: real frame time times the time
// scale. Time scale 0 stops the clock and the fixed steps (frame steps still run);
// time scale 50 runs the game fifty times as fast.
//
// Inside a fixed step, Now() is the time of that step and DeltaTime() the fixed step.

#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr double FIXED_DELTA_TIME = 0.02;
    static constexpr double DEFAULT_MAX_REAL_FRAME_TIME = 0.25;

    // Starts a frame that covers realSeconds of real time (capped).
    void BeginFrame(double realSeconds);
    // True while another fixed step is due in this frame; advances into it.
    bool NextFixedStep();
    void EndFixedStep() { _inFixedStep = false; }

    double Now() const { return _inFixedStep ? FixedTime() : _time; }
    double FrameTime() const { return _time; }
    double FixedTime() const { return static_cast<double>(_fixedSteps) * FIXED_DELTA_TIME; }
    double DeltaTime() const { return _inFixedStep ? FIXED_DELTA_TIME : _deltaTime; }
    double RealDeltaTime() const { return _realDeltaTime; }
    double RealTime() const { return _realTime; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    std::int64_t FrameCount() const { return _frameCount; }
    std::int64_t FixedStepCount() const { return _fixedSteps; }
    bool InFixedStep() const { return _inFixedStep; }
    void SetMaxRealFrameTime(double seconds) { _maxRealFrameTime = seconds; }

private:
    double _time = 0.0;
    double _deltaTime = 0.0;
    double _realDeltaTime = 0.0;
    double _realTime = 0.0;
    double _maxRealFrameTime = DEFAULT_MAX_REAL_FRAME_TIME;
    float _timeScale = 1.0f;
    std::int64_t _frameCount = 0;
    std::int64_t _fixedSteps = 0;
    bool _inFixedStep = false;
};

// The running engine's clock, for game code.
namespace Time {
float Now();            // game seconds
double NowPrecise();    // game seconds, double precision
float DeltaTime();      // game seconds this frame (or the fixed step inside one)
float FixedDeltaTime(); // 0.02
float RealDeltaTime();  // real seconds this frame, after the cap
float TimeScale();
void SetTimeScale(float scale);
std::int64_t FrameCount();
} // namespace Time

} // namespace engine
