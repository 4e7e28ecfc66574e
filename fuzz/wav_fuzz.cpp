// Sounds (assets/sounds/*.wav, through SDL's WAV decoder): a sound that loads is stereo
// floats at the mixer's rate, no longer than the cap, every sample a number.

#include "FuzzSupport.h"

#include "engine/audio/AudioClip.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::AudioClip::LoadResult loaded =
        engine::AudioClip::LoadWavFromMemory({data, size}, "fuzz.wav");
    if (!loaded.IsOk()) {
        FUZZ_CHECK(loaded.Error.starts_with("cannot load sound 'fuzz.wav': "));
        return 0;
    }
    FUZZ_CHECK(loaded.Clip->Samples().size() % engine::AudioClip::CHANNELS == 0);
    FUZZ_CHECK(loaded.Clip->LengthSeconds() <= engine::AudioClip::MAX_SECONDS + 1.0);
    for (float sample : loaded.Clip->Samples()) {
        FUZZ_CHECK(!std::isnan(sample));
    }
    return 0;
}
