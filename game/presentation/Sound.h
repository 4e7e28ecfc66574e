#pragma once
// The sound effects by name, and one row of the sound manager's table.

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

struct Sound {
    enum class ESound : std::int32_t {
        Candy = 0,
        Surprise = 1,
        Hide = 2,
        Damage = 3,
        ClockTick = 4,
        HitWeb = 5,
        Result = 6,
    };

    static constexpr int SOUND_COUNT = 7;
    // Scene files may name a sound ("Candy") instead of giving its number.
    static constexpr std::array<std::string_view, SOUND_COUNT> SOUND_NAMES = {
        "Candy", "Surprise", "Hide", "Damage", "ClockTick", "HitWeb", "Result"};
    static std::string_view NameOf(ESound sound) {
        const int index = static_cast<int>(sound);
        return index >= 0 && index < SOUND_COUNT ? SOUND_NAMES[index] : "unknown";
    }

    ESound Name = ESound::Candy;
    engine::AssetRef<engine::AudioClip> AudioClip;
    float Volume = 0.5f;
    float Pitch = 1.0f;
    float panStereo = 0.0f;

    void VisitFields(engine::FieldVisitor& v) {
        int name = static_cast<int>(Name);
        v.Field("Name", name, SOUND_NAMES);
        Name = static_cast<ESound>(name);
        v.Field("AudioClip", AudioClip);
        v.Field("Volume", Volume);
        v.Field("Pitch", Pitch);
        v.Field("panStereo", panStereo);
    }
};

} // namespace game
