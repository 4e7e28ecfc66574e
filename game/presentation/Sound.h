#pragma once
// The sound effects by name, and one row of the sound manager's table.

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"

#include <cstdint>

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

    ESound Name = ESound::Candy;
    engine::AssetRef<engine::AudioClip> AudioClip;
    float Volume = 0.5f;
    float Pitch = 1.0f;
    float panStereo = 0.0f;

    void VisitFields(engine::FieldVisitor& v) {
        v.Field("Name", Name);
        v.Field("AudioClip", AudioClip);
        v.Field("Volume", Volume);
        v.Field("Pitch", Pitch);
        v.Field("panStereo", panStereo);
    }
};

} // namespace game
