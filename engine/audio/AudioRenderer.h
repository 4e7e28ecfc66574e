#pragma once
// The audio thread's half of the engine: applies queued commands and mixes every playing voice
// into the output. Render never allocates, locks or waits, so it is safe inside a device callback.
//
// Playback rate ("pitch") resamples by linear interpolation. Negative rates play backwards; a
// fresh backwards play starts on the clip's last frame. Looping voices wrap at both ends; other
// voices end when they run off either end. At rate 0 a voice holds its place and is silent.
// Pan is a linear balance: at 0 both channels play at full level (a clip sounds as recorded);
// towards one side the other channel fades linearly to nothing at +-1.

#include "engine/audio/AudioCommand.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SpscRing.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace engine {

class AudioRenderer {
public:
    static constexpr std::size_t VOICE_COUNT = 64;
    static constexpr std::size_t COMMAND_CAPACITY = 1024;
    using CommandRing = SpscRing<AudioCommand, COMMAND_CAPACITY>;

    AudioRenderer(const AudioMixer& mixer, CommandRing& commands);

    // Audio thread (or whoever is the ring's single consumer). Writes frames * 2 interleaved
    // floats to out; with frames == 0 it only applies pending commands (out may be null).
    void Render(float* out, std::size_t frames);
    // What Render does to the voices (commands, positions, ends, exactly), without mixing a
    // sound: for time that passes unheard.
    void Advance(std::size_t frames);

    // Any thread. The newest generation in the slot that has stopped sounding, for any reason
    // (its end, Stop, StopAll, or a newer play taking the slot). Only ever grows.
    std::uint32_t EndedGeneration(std::uint32_t slot) const;
    // Any thread. Grows each time a voice stops sounding, after its slot's EndedGeneration
    // has: while it stays the same, no EndedGeneration has changed.
    std::uint64_t EndCount() const { return _endCount.load(std::memory_order_acquire); }
    // Any thread. The frame a slot's voice has reached, tagged with that voice's generation.
    struct Position {
        std::uint32_t Generation = 0;
        std::uint32_t Frame = 0;
    };
    Position PositionOf(std::uint32_t slot) const;

private:
    struct Voice {
        const AudioClip* Clip = nullptr;
        std::uint32_t Generation = 0;
        double Position = 0.0;
        float Volume = 1.0f;
        float Pitch = 1.0f;
        float Pan = 0.0f;
        AudioMixer::Group Group = AudioMixer::Group::Sfx;
        bool IsLooping = false;
        bool IsActive = false;
    };

    void Apply(const AudioCommand& command);
    void Start(std::uint32_t slot, const AudioCommand& command);
    void End(std::uint32_t slot);
    Voice* Find(std::uint32_t slot, std::uint32_t generation);
    // False when the voice ended inside this block.
    bool MixVoice(Voice& voice, float* out, std::size_t frames, float gain) const;
    // MixVoice's walk through the clip, position for position, with no samples read.
    bool AdvanceVoice(Voice& voice, std::size_t frames) const;
    void PublishPosition(std::uint32_t slot);

    const AudioMixer& _mixer;
    CommandRing& _commands;
    std::array<Voice, VOICE_COUNT> _voices{};
    std::array<std::atomic<std::uint32_t>, VOICE_COUNT> _ended{};
    std::array<std::atomic<std::uint64_t>, VOICE_COUNT> _positions{};
    std::atomic<std::uint64_t> _endCount{0}; // written by the consumer alone
    // Bit i set while _voices[i].IsActive: time that passes unheard visits only these.
    std::uint64_t _activeSlots = 0;
    static_assert(VOICE_COUNT <= 64, "one bit per voice");
};

} // namespace engine
