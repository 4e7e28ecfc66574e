#include "engine/audio/AudioClip.h"

#include "engine/core/DataFile.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

struct WavFree {
    void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};
using WavBuffer = std::unique_ptr<Uint8, WavFree>;

AudioClip::LoadResult Fail(const std::string& name, const std::string& why) {
    return {nullptr, "cannot load sound '" + name + "': " + why};
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Refuses, from the header alone, what would decode to too much: a chunk that claims more
// bytes than the file has, a rate or channel count no sound has, a sound longer than
// AudioClip::MAX_SECONDS once decoded (ADPCM grows four times). So neither SDL's decoder nor
// the conversion to the mixer's format ever asks for more than a few hundred megabytes.
std::string CheckHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return "not a WAV file (no RIFF/WAVE header)";
    }
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::uint64_t dataBytes = 0;
    bool hasFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t size = ReadLe32(chunk + 4);
        const std::size_t left = bytes.size() - at - 8;
        if (size > left) {
            return "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' claims " +
                   std::to_string(size) + " bytes but only " + std::to_string(left) +
                   " follow (the file is cut short or damaged)";
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && !hasFormat) {
            hasFormat = true;
            formatTag = ReadLe16(chunk + 8);
            channels = ReadLe16(chunk + 10);
            rate = ReadLe32(chunk + 12);
            bits = ReadLe16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            dataBytes += size;
        }
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    if (!hasFormat) {
        return {}; // SDL names what is missing
    }
    if (rate == 0 || rate > AudioClip::MAX_SAMPLE_RATE || channels == 0 ||
        channels > AudioClip::MAX_CHANNELS) {
        return "a rate of " + std::to_string(rate) + " Hz with " + std::to_string(channels) +
               " channels is no sound this game plays (up to " +
               std::to_string(AudioClip::MAX_SAMPLE_RATE) + " Hz and " +
               std::to_string(AudioClip::MAX_CHANNELS) + " channels)";
    }
    constexpr std::uint16_t MS_ADPCM = 0x0002;
    constexpr std::uint16_t IMA_ADPCM = 0x0011;
    const bool isAdpcm = formatTag == MS_ADPCM || formatTag == IMA_ADPCM;
    const double decodedBytes = static_cast<double>(dataBytes) * (isAdpcm ? 4.0 : 1.0);
    const double bytesPerFrame = channels * (isAdpcm ? 2.0 : std::max(1, bits / 8));
    if (decodedBytes / bytesPerFrame / rate > AudioClip::MAX_SECONDS) {
        return "longer than " + std::to_string(AudioClip::MAX_SECONDS) + " seconds";
    }
    return {};
}

// Takes ownership of rw (SDL closes it). With bLengthOnly the file is read and checked as
// always, but samples are converted only when that is the one way to know the length (another
// sample rate).
AudioClip::LoadResult LoadFromRw(SDL_RWops* rw, const std::string& name, bool bLengthOnly) {
    if (rw == nullptr) {
        return Fail(name, SDL_GetError());
    }
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &spec, &raw, &length) == nullptr) {
        return Fail(name, SDL_GetError());
    }
    WavBuffer wav(raw);
    // The clip is converted to stereo floats at the mixer's rate: cap its length first.
    const double bytesPerSecond =
        static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8.0);
    if (bytesPerSecond <= 0.0 || length / bytesPerSecond > AudioClip::MAX_SECONDS) {
        return Fail(name, "longer than " + std::to_string(AudioClip::MAX_SECONDS) +
                              " seconds, or of no sample rate");
    }

    SDL_AudioCVT cvt{};
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                                  AudioClip::CHANNELS, AudioClip::SAMPLE_RATE);
    if (built < 0) {
        return Fail(name, std::string("unsupported format: ") + SDL_GetError());
    }
    const std::size_t frameBytes =
        static_cast<std::size_t>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (bLengthOnly && spec.freq == AudioClip::SAMPLE_RATE && frameBytes > 0 &&
        length % frameBytes == 0) {
        return {AudioClip::LengthOnly(length / frameBytes, name), {}};
    }
    const std::size_t workBytes =
        static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult);
    if (workBytes > static_cast<std::size_t>(SDL_MAX_SINT32)) {
        return Fail(name, "too long to convert");
    }
    std::vector<Uint8> work(workBytes);
    if (length > 0) {
        std::memcpy(work.data(), wav.get(), length);
    }
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    cvt.len_cvt = cvt.len;
    if (built > 0 && SDL_ConvertAudio(&cvt) < 0) {
        return Fail(name, std::string("conversion failed: ") + SDL_GetError());
    }
    std::size_t count = static_cast<std::size_t>(cvt.len_cvt) / sizeof(float);
    std::vector<float> samples(count);
    if (count > 0) {
        std::memcpy(samples.data(), work.data(), count * sizeof(float));
    }
    if (bLengthOnly) {
        return {AudioClip::LengthOnly(count / AudioClip::CHANNELS, name), {}};
    }
    return {AudioClip::FromStereo(std::move(samples), name), {}};
}

AudioClip::LoadResult LoadCheckedBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                       bool bLengthOnly) {
    if (bytes.empty()) {
        return Fail(name, "no data");
    }
    if (bytes.size() > AudioClip::MAX_FILE_BYTES) {
        return Fail(name, "larger than " + std::to_string(AudioClip::MAX_FILE_BYTES) + " bytes");
    }
    if (std::string problem = CheckHeader(bytes); !problem.empty()) {
        return Fail(name, problem);
    }
    return LoadFromRw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), name,
                      bLengthOnly);
}

// A file goes through the same checks as bytes in memory, length-only or not, so a damaged
// sound fails the same way with or without anyone listening.
AudioClip::LoadResult LoadChecked(const std::string& path, bool bLengthOnly) {
    DataFileResult read = ReadDataFile(path, AudioClip::MAX_FILE_BYTES);
    if (!read.IsOk()) {
        return {nullptr, "cannot load sound " + read.Error};
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.Text.data());
    return LoadCheckedBytes({bytes, read.Text.size()}, path, bLengthOnly);
}

} // namespace

AudioClip::AudioClip(std::vector<float> interleaved, std::string name)
    : _samples(std::move(interleaved)), _name(std::move(name)) {
    _samples.resize(_samples.size() - _samples.size() % CHANNELS);
    // A float WAV can hold any bit pattern: one NaN would silence the whole mix for good.
    for (float& sample : _samples) {
        if (!std::isfinite(sample)) {
            sample = 0.0f;
        }
    }
    _frameCount = _samples.size() / CHANNELS;
}

AudioClip::AudioClip(std::size_t frames, std::string name)
    : _frameCount(frames), _name(std::move(name)) {}

AudioClip::LoadResult AudioClip::LoadWav(const std::string& path) {
    return LoadChecked(path, false);
}

AudioClip::LoadResult AudioClip::LoadWavLength(const std::string& path) {
    return LoadChecked(path, true);
}

std::shared_ptr<const AudioClip> AudioClip::LengthOnly(std::size_t frames, std::string name) {
    return std::make_shared<const AudioClip>(frames, std::move(name));
}

AudioClip::LoadResult AudioClip::LoadWavFromMemory(std::span<const std::uint8_t> bytes,
                                                   const std::string& name) {
    return LoadCheckedBytes(bytes, name, false);
}

std::shared_ptr<const AudioClip> AudioClip::FromStereo(std::vector<float> interleaved,
                                                       std::string name) {
    return std::make_shared<const AudioClip>(std::move(interleaved), std::move(name));
}

std::shared_ptr<const AudioClip> AudioClip::FromMono(std::span<const float> samples,
                                                     std::string name) {
    std::vector<float> interleaved(samples.size() * CHANNELS);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        interleaved[2 * i] = samples[i];
        interleaved[2 * i + 1] = samples[i];
    }
    return FromStereo(std::move(interleaved), std::move(name));
}

} // namespace engine
