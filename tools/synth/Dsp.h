#pragma once
// Building blocks for designing sounds in code: oscillators, envelopes, noise and simple
// filters, all deterministic so every build writes the same files.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr int SAMPLE_RATE = 48000;
inline constexpr double TAU = 6.283185307179586;

using Buffer = std::vector<float>;

inline std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(seconds * SAMPLE_RATE + 0.5);
}
inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A fixed-seed xorshift generator: the same "random" noise on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : _state(seed != 0 ? seed : 1u) {}
    // Uniform in [-1, 1).
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) / 2147483648.0f - 1.0f;
    }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

private:
    std::uint32_t _state;
};

// Phase accumulator, so a frequency may change every sample without clicks.
class Phasor {
public:
    // Advances by hz and returns the phase in [0, 1) before the step.
    double Step(double hz) {
        double phase = _phase;
        _phase += hz / SAMPLE_RATE;
        _phase -= std::floor(_phase);
        return phase;
    }

private:
    double _phase = 0.0;
};

inline float Sine(double phase) {
    return static_cast<float>(std::sin(TAU * phase));
}
inline float Square(double phase, double duty = 0.5) {
    return phase < duty ? 1.0f : -1.0f;
}
inline float Saw(double phase) {
    return static_cast<float>(2.0 * phase - 1.0);
}
inline float Triangle(double phase) {
    return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
}

// Exponential fall: 1 at t = 0, 1/e after `tau` seconds.
inline float Decay(double t, double tau) {
    return static_cast<float>(std::exp(-t / tau));
}

// Linear attack, hold, then exponential release; zero before 0.
inline float AttackDecay(double t, double attack, double tau) {
    if (t < 0.0) {
        return 0.0f;
    }
    if (t < attack) {
        return static_cast<float>(t / attack);
    }
    return Decay(t - attack, tau);
}

// Straight line from a to b as t goes 0..1 (clamped).
inline double Glide(double a, double b, double t) {
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return a + (b - a) * t;
}

// One-pole low-pass; cutoff may move per sample.
class LowPass {
public:
    float Process(float x, double cutoffHz) {
        double a = 1.0 - std::exp(-TAU * cutoffHz / SAMPLE_RATE);
        _y += a * (x - _y);
        return static_cast<float>(_y);
    }

private:
    double _y = 0.0;
};

class HighPass {
public:
    float Process(float x, double cutoffHz) { return x - _low.Process(x, cutoffHz); }

private:
    LowPass _low;
};

// Resonant band-pass (state-variable filter), for formants, rustle and woody knocks.
class BandPass {
public:
    float Process(float x, double centreHz, double q) {
        double f = 2.0 * std::sin(TAU * 0.5 * std::min(centreHz, SAMPLE_RATE / 6.0) / SAMPLE_RATE);
        double damp = 1.0 / q;
        _low += f * _band;
        double high = x - _low - damp * _band;
        _band += f * high;
        return static_cast<float>(_band);
    }

private:
    double _low = 0.0;
    double _band = 0.0;
};

// Adds `source` into `target` starting at frame `at`; with bWrap, spill past the end comes back
// in at the start, which makes seamless loops.
inline void MixAt(Buffer& target, const Buffer& source, std::size_t at, float gain,
                  bool bWrap = false) {
    for (std::size_t i = 0; i < source.size(); ++i) {
        std::size_t index = at + i;
        if (index >= target.size()) {
            if (!bWrap || target.empty()) {
                break;
            }
            index %= target.size();
        }
        target[index] += source[i] * gain;
    }
}

// Scales so the loudest sample sits at `peak`.
inline void Normalize(Buffer& buffer, float peak) {
    float loudest = 0.0f;
    for (float s : buffer) {
        loudest = std::max(loudest, std::fabs(s));
    }
    if (loudest > 0.0f) {
        for (float& s : buffer) {
            s *= peak / loudest;
        }
    }
}

// Short fades at both ends so a one-shot never starts or stops with a click.
inline void FadeEdges(Buffer& buffer, double seconds = 0.003) {
    std::size_t n = std::min(Frames(seconds), buffer.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        buffer[i] *= g;
        buffer[buffer.size() - 1 - i] *= g;
    }
}

} // namespace synth
