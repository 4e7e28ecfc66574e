#pragma once
// One request from the game thread to the audio thread. Plain data: it crosses a lock-free ring.

#include "engine/audio/AudioMixer.h"

#include <cstdint>

namespace engine {

class AudioClip;

struct AudioCommand {
    enum class Type : std::uint8_t { Play, Stop, SetVolume, SetPitch, SetPan, StopAll };

    Type Kind = Type::Stop;
    std::uint32_t Slot = 0;
    std::uint32_t Generation = 0;
    // Kept alive by the game side until the audio side reports this generation ended.
    const AudioClip* Clip = nullptr;
    AudioMixer::Group Group = AudioMixer::Group::Sfx;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    float Pan = 0.0f;
    bool IsLooping = false;
};

} // namespace engine
