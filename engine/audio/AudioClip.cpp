#include "engine/audio/AudioClip.h"

#include "engine/core/DataFile.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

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

// What a WAV file's chunk headers say, read without its samples.
struct WavLayout {
    bool IsWave = false;
    bool HasFormat = false;
    std::uint16_t FormatTag = 0;
    std::uint16_t Channels = 0;
    std::uint32_t Rate = 0;
    std::uint16_t BlockAlign = 0;
    std::uint16_t Bits = 0;
    std::uint64_t DataBytes = 0;
    std::size_t DataOffset = 0; // where the first data chunk's samples begin
    int DataChunks = 0;
    std::string Problem; // a chunk that claims more bytes than follow
};

// read(at, count, out) copies count bytes from offset at, or says it cannot.
template <class Read>
WavLayout ReadLayout(std::size_t fileSize, Read read) {
    WavLayout layout;
    std::uint8_t head[24];
    if (fileSize < 12 || !read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        return layout;
    }
    layout.IsWave = true;
    std::size_t at = 12;
    while (at + 8 <= fileSize) {
        if (!read(at, 8, head)) {
            layout.Problem = "cannot be read";
            return layout;
        }
        const std::uint32_t size = ReadLe32(head + 4);
        const std::size_t left = fileSize - at - 8;
        if (size > left) {
            layout.Problem = "chunk '" + std::string(reinterpret_cast<const char*>(head), 4) +
                             "' claims " + std::to_string(size) + " bytes but only " +
                             std::to_string(left) + " follow (the file is cut short or damaged)";
            return layout;
        }
        if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16 && !layout.HasFormat) {
            if (!read(at + 8, 16, head + 8)) {
                layout.Problem = "cannot be read";
                return layout;
            }
            layout.HasFormat = true;
            layout.FormatTag = ReadLe16(head + 8);
            layout.Channels = ReadLe16(head + 10);
            layout.Rate = ReadLe32(head + 12);
            layout.BlockAlign = ReadLe16(head + 20);
            layout.Bits = ReadLe16(head + 22);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (layout.DataChunks == 0) {
                layout.DataOffset = at + 8;
            }
            layout.DataBytes += size;
            ++layout.DataChunks;
        }
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    return layout;
}

// Refuses, from the header alone, what would decode to too much: a chunk that claims more
// bytes than the file has, a rate or channel count no sound has, a sound longer than
// AudioClip::MAX_SECONDS once decoded (ADPCM grows four times). So neither SDL's decoder nor
// the conversion to the mixer's format ever asks for more than a few hundred megabytes.
std::string CheckLayout(const WavLayout& layout) {
    if (!layout.IsWave) {
        return "not a WAV file (no RIFF/WAVE header)";
    }
    if (!layout.Problem.empty()) {
        return layout.Problem;
    }
    if (!layout.HasFormat) {
        return {}; // SDL names what is missing
    }
    const std::uint32_t rate = layout.Rate;
    const std::uint16_t channels = layout.Channels;
    if (rate == 0 || rate > AudioClip::MAX_SAMPLE_RATE || channels == 0 ||
        channels > AudioClip::MAX_CHANNELS) {
        return "a rate of " + std::to_string(rate) + " Hz with " + std::to_string(channels) +
               " channels is no sound this game plays (up to " +
               std::to_string(AudioClip::MAX_SAMPLE_RATE) + " Hz and " +
               std::to_string(AudioClip::MAX_CHANNELS) + " channels)";
    }
    constexpr std::uint16_t MS_ADPCM = 0x0002;
    constexpr std::uint16_t IMA_ADPCM = 0x0011;
    const bool isAdpcm = layout.FormatTag == MS_ADPCM || layout.FormatTag == IMA_ADPCM;
    const double decodedBytes = static_cast<double>(layout.DataBytes) * (isAdpcm ? 4.0 : 1.0);
    const double bytesPerFrame = channels * (isAdpcm ? 2.0 : std::max(1, layout.Bits / 8));
    if (decodedBytes / bytesPerFrame / rate > AudioClip::MAX_SECONDS) {
        return "longer than " + std::to_string(AudioClip::MAX_SECONDS) + " seconds";
    }
    return {};
}

std::string CheckHeader(std::span<const std::uint8_t> bytes) {
    return CheckLayout(
        ReadLayout(bytes.size(), [bytes](std::size_t at, std::size_t count, std::uint8_t* out) {
            if (at + count > bytes.size()) {
                return false;
            }
            std::memcpy(out, bytes.data() + at, count);
            return true;
        }));
}

// Whether the layout is plain PCM at the mixer's rate (one data chunk of whole frames),
// which the decoder never refuses and which needs no resampling.
bool IsPlainPcm(const WavLayout& layout) {
    constexpr std::uint16_t PCM = 0x0001;
    const std::uint32_t frameBytes =
        static_cast<std::uint32_t>(layout.Channels) * (layout.Bits / 8);
    return CheckLayout(layout).empty() && layout.HasFormat && layout.FormatTag == PCM &&
           layout.DataChunks == 1 && layout.Rate == AudioClip::SAMPLE_RATE &&
           (layout.Bits == 8 || layout.Bits == 16 || layout.Bits == 32) &&
           layout.BlockAlign == frameBytes && frameBytes > 0 && layout.DataBytes % frameBytes == 0;
}

// 16-bit mono or stereo PCM at the mixer's rate, converted in one pass to what SDL's
// conversion gives (each sample over 32768, exact in a float; mono copied to both sides).
std::optional<std::vector<float>> PlainPcm16Samples(std::span<const std::uint8_t> bytes) {
    const WavLayout layout =
        ReadLayout(bytes.size(), [bytes](std::size_t at, std::size_t count, std::uint8_t* out) {
            if (at + count > bytes.size()) {
                return false;
            }
            std::memcpy(out, bytes.data() + at, count);
            return true;
        });
    if (!IsPlainPcm(layout) || layout.Bits != 16 || layout.Channels > AudioClip::CHANNELS) {
        return std::nullopt;
    }
    const std::uint8_t* data = bytes.data() + layout.DataOffset;
    const std::size_t values = static_cast<std::size_t>(layout.DataBytes / 2);
    std::vector<float> samples(layout.Channels == 1 ? values * 2 : values);
    constexpr float SCALE = 1.0f / 32768.0f;
    for (std::size_t i = 0; i < values; ++i) {
        const auto value = static_cast<std::int16_t>(ReadLe16(data + 2 * i));
        const float sample = static_cast<float>(value) * SCALE;
        if (layout.Channels == 1) {
            samples[2 * i] = sample;
            samples[2 * i + 1] = sample;
        } else {
            samples[i] = sample;
        }
    }
    return samples;
}

// The length of a plain PCM file at the mixer's rate, from its chunk headers alone; nothing
// for anything else (another rate, another encoding, anything odd), which the whole file
// then decides. The samples of such a file are never refused by the decoder, so the
// length is the one a decode gives and a damaged file still fails the same way.
std::optional<std::size_t> PlainPcmFrames(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > AudioClip::MAX_FILE_BYTES) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const WavLayout layout =
        ReadLayout(static_cast<std::size_t>(size),
                   [&file](std::size_t at, std::size_t count, std::uint8_t* out) {
                       file.seekg(static_cast<std::streamoff>(at));
                       file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
                       return static_cast<std::size_t>(file.gcount()) == count;
                   });
    constexpr std::uint16_t PCM = 0x0001;
    const std::uint32_t frameBytes =
        static_cast<std::uint32_t>(layout.Channels) * (layout.Bits / 8);
    const bool isPlain =
        CheckLayout(layout).empty() && layout.HasFormat && layout.FormatTag == PCM &&
        layout.DataChunks == 1 && layout.Rate == AudioClip::SAMPLE_RATE &&
        (layout.Bits == 8 || layout.Bits == 16 || layout.Bits == 32) &&
        layout.BlockAlign == frameBytes && frameBytes > 0 && layout.DataBytes % frameBytes == 0;
    if (!isPlain) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(layout.DataBytes / frameBytes);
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
    if (!bLengthOnly) {
        if (std::optional<std::vector<float>> samples = PlainPcm16Samples(bytes)) {
            return {AudioClip::FromStereo(std::move(*samples), name), {}};
        }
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
    if (const std::optional<std::size_t> frames = PlainPcmFrames(path)) {
        return {LengthOnly(*frames, path), {}};
    }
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
