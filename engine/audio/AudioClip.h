#pragma once
// A sound held in memory, ready for the mixer: interleaved stereo float samples at the mixer's
// rate, so the audio thread never converts anything while it plays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int CHANNELS = 2;
    // Our longest piece of music is a few minutes; converted, ten minutes are 230 MB.
    static constexpr int MAX_SECONDS = 600;
    static constexpr std::uint32_t MAX_SAMPLE_RATE = 384000;
    static constexpr int MAX_CHANNELS = 8;
    static constexpr std::size_t MAX_FILE_BYTES = 64u * 1024u * 1024u;

    // What a load gives: a clip, or an empty pointer and a message naming the file and the cause.
    struct LoadResult {
        std::shared_ptr<const AudioClip> Clip;
        std::string Error;
        bool IsOk() const { return Clip != nullptr; }
    };

    // Any WAV file SDL reads (PCM 8/16/32-bit, float, ADPCM...), converted to stereo float at
    // SAMPLE_RATE. Mono sources are copied to both channels. Refused from the header, before
    // anything is decoded: a chunk that claims more bytes than the file has, a file over
    // MAX_FILE_BYTES, a rate above MAX_SAMPLE_RATE or more than MAX_CHANNELS channels, a
    // sound longer than MAX_SECONDS.
    static LoadResult LoadWav(const std::string& path);
    // The same checks and the same length, without the samples: for runs nobody hears.
    static LoadResult LoadWavLength(const std::string& path);
    static LoadResult LoadWavFromMemory(std::span<const std::uint8_t> bytes,
                                        const std::string& name);

    // Interleaved left/right pairs already at SAMPLE_RATE; an odd trailing sample is dropped.
    // Samples that are not finite numbers are kept as silence.
    static std::shared_ptr<const AudioClip> FromStereo(std::vector<float> interleaved,
                                                       std::string name = {});
    // One channel at SAMPLE_RATE, played the same on both sides.
    static std::shared_ptr<const AudioClip> FromMono(std::span<const float> samples,
                                                     std::string name = {});

    // Only the length of a sound, for runs nobody hears: it plays, silently, for as long.
    static std::shared_ptr<const AudioClip> LengthOnly(std::size_t frames, std::string name = {});

    const std::string& Name() const { return _name; }
    std::size_t FrameCount() const { return _frameCount; }
    bool HasSamples() const { return !_samples.empty() || _frameCount == 0; }
    double LengthSeconds() const { return static_cast<double>(FrameCount()) / SAMPLE_RATE; }
    // Interleaved stereo: frame i is [2i] (left) and [2i + 1] (right).
    std::span<const float> Samples() const { return _samples; }

    AudioClip(std::vector<float> interleaved, std::string name);
    AudioClip(std::size_t frames, std::string name);

private:
    std::vector<float> _samples;
    std::size_t _frameCount = 0;
    std::string _name;
};

} // namespace engine
