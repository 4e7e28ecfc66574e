#include "engine/audio/AudioClip.h"

#include <SDL.h>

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
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(cvt.len_mult));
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

} // namespace

AudioClip::AudioClip(std::vector<float> interleaved, std::string name)
    : _samples(std::move(interleaved)), _name(std::move(name)) {
    _samples.resize(_samples.size() - _samples.size() % CHANNELS);
    _frameCount = _samples.size() / CHANNELS;
}

AudioClip::AudioClip(std::size_t frames, std::string name)
    : _frameCount(frames), _name(std::move(name)) {}

AudioClip::LoadResult AudioClip::LoadWav(const std::string& path) {
    return LoadFromRw(SDL_RWFromFile(path.c_str(), "rb"), path, false);
}

AudioClip::LoadResult AudioClip::LoadWavLength(const std::string& path) {
    return LoadFromRw(SDL_RWFromFile(path.c_str(), "rb"), path, true);
}

std::shared_ptr<const AudioClip> AudioClip::LengthOnly(std::size_t frames, std::string name) {
    return std::make_shared<const AudioClip>(frames, std::move(name));
}

AudioClip::LoadResult AudioClip::LoadWavFromMemory(std::span<const std::uint8_t> bytes,
                                                   const std::string& name) {
    if (bytes.empty()) {
        return Fail(name, "no data");
    }
    return LoadFromRw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), name,
                      false);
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
