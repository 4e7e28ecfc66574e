#pragma once
// Writes 16-bit PCM WAV files, the format every player and SDL read.

#include "tools/synth/Dsp.h"

#include <string>

namespace synth {

// Samples are interleaved when channels > 1 and clipped to [-1, 1]. Returns an empty string on
// success, otherwise what went wrong.
std::string WriteWav16(const std::string& path, const Buffer& samples, int channels = 1,
                       int sampleRate = SAMPLE_RATE);

} // namespace synth
