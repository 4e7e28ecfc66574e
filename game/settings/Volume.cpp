/*
 * Converts between a slider's linear value and decibels, and formats the value as a whole
 * percentage.
 */
#include "game/settings/Volume.h"

#include <algorithm>
#include <cmath>

namespace game::Volume {

float ToDecibels(float value) {
    // The negated test also catches NaN, for which value > 0 and value <= 0 are both false.
    if (!(value > 0.0f)) {
        return SILENCE_DB;
    }
    const float decibels = 20.0f * std::log10(value);
    return std::isfinite(decibels) ? std::max(decibels, SILENCE_DB) : SILENCE_DB;
}

float FromDecibels(float decibels) {
    if (std::isnan(decibels)) {
        return 0.0f;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

std::string Label(float value) {
    const float shown = value < 0.0f || std::isnan(value) ? 0.0f : std::min(value, 1.0f);
    return std::to_string(std::lround(shown * 100.0f)) + "%";
}

} // namespace game::Volume
