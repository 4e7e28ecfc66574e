#pragma once
// How a volume slider's value (1 stands for 100 %) becomes decibels and a label.

#include <string>

namespace game::Volume {

// Exact silence for the mixer; also what a slider at or below 0 stores, since 0 has no
// logarithm and the stored value must stay a number the preferences can read back.
constexpr float SILENCE_DB = -80.0f;

// 20 × log10(value), never below SILENCE_DB (0, negative and NaN values give it too).
float ToDecibels(float value);
// 10^(dB / 20): the slider value that stands for a stored level.
float FromDecibels(float decibels);
// "{0:F0}%": the value, 0 below 0 and at most 1, times 100 without decimals ("50%").
std::string Label(float value);

} // namespace game::Volume
