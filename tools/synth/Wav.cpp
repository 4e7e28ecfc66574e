/*
 * Turns float samples into a RIFF/WAVE file, a 44-byte header followed by 16-bit PCM data. Every
 * number goes through Put16, which fixes the byte order whatever the host's own order is.
 */
#include "tools/synth/Wav.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace synth {
namespace {

// Low byte first, as WAV requires: 0x1234 is written as 34 12.
void Put16(std::ofstream& out, std::uint16_t v) {
    char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

std::string WriteWav16(const std::string& path, const Buffer& samples, int channels,
                       int sampleRate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return "cannot open '" + path + "' for writing";
    }
    // The header holds sizes and comes before the samples, so the byte count is worked out up
    // front.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // This size leaves out the 8 bytes of "RIFF" and the field itself, hence 36 rather than 44.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    Put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float s : samples) {
        float clipped = std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps +1 within int16 range; -1 becomes -32767.
        auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
        Put16(out, static_cast<std::uint16_t>(value));
    }
    if (!out) {
        return "failed writing '" + path + "'";
    }
    return {};
}

} // namespace synth
