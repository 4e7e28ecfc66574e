// candy-synth: writes the game's sounds, designed in code, as 16-bit 48 kHz mono WAV files.
// Usage: candy-synth <output folder>

#include "tools/synth/CandyMoverEffects.h"
#include "tools/synth/Effects.h"
#include "tools/synth/Music.h"
#include "tools/synth/TwistEffects.h"
#include "tools/synth/Wav.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace {

// Pairs a file name, relative to the output folder, with the function that renders its samples.
struct SoundRecipe {
    const char* File;
    std::function<synth::Buffer()> Make;
};

} // namespace

// Returns 2 for a wrong argument count, 1 when the folder or a sound could not be written, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: candy-synth <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // Creates missing parents too. A folder that already exists is no error, so the tool can be
    // run again on the same one.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "candy-synth: cannot create '%s': %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    // The functions are only named here, not called, so the table holds no audio. A new sound
    // needs an entry here to be written.
    const SoundRecipe recipes[] = {
        {"candy.wav", synth::CandyBlip},        {"surprise.wav", synth::SurprisePop},
        {"hide.wav", synth::HideRustle},        {"damage.wav", synth::DamageThud},
        {"clock_tick.wav", synth::ClockTick},   {"hit_web.wav", synth::HitWebBoing},
        {"result.wav", synth::ResultJingle},    {"bgm_title.wav", synth::TitleLoop},
        {"bgm_stage.wav", synth::StageLoop},    {"honk.wav", synth::HonkHorn},
        {"star_fall.wav", synth::StarFall},     {"cannon_buy.wav", synth::CannonBuy},
        {"cannon_fire.wav", synth::CannonFire}, {"cannon_hit.wav", synth::CannonHit},
        {"candy.wav", synth::CandyBlip},        {"surprise.wav", synth::SurprisePop},
        {"hide.wav", synth::HideRustle},        {"damage.wav", synth::DamageThud},
        {"clock_tick.wav", synth::ClockTick},   {"hit_web.wav", synth::HitWebBoing},
        {"result.wav", synth::ResultJingle},    {"bgm_title.wav", synth::TitleLoop},
        {"bgm_stage.wav", synth::StageLoop},    {"chomp.wav", synth::EatChomp},
        {"squeak.wav", synth::MouseSqueak},     {"web_throw.wav", synth::WebThrow},
        {"gift.wav", synth::GiftChime},
    };
    int failures = 0;
    // Each buffer is a temporary that is freed once its file is written, so long loops don't pile
    // up in memory. A failed write is reported and counted, and the remaining sounds are still
    // made.
    for (const SoundRecipe& recipe : recipes) {
        std::string problem = synth::WriteWav16((folder / recipe.File).string(), recipe.Make());
        if (!problem.empty()) {
            std::fprintf(stderr, "candy-synth: %s\n", problem.c_str());
            ++failures;
        }
    }
    // The count is reduced to 0 or 1 so that it can't be mistaken for the usage error's 2.
    return failures == 0 ? 0 : 1;
}
