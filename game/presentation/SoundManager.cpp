/*
 * Turns the sound table of the scene into one audio source per sound and plays the effects through
 * them. Awake builds the sources from _sounds into _audioDict, and PlaySound finds them there
 * through SourceOf, so a row changed after Awake has no effect. Muting works on the mixer's level
 * instead of on the single sources, which leaves their own volumes untouched.
 */
#include "game/presentation/SoundManager.h"

#include <map>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <string>

namespace game {

engine::Handle<SoundManager> SoundManager::Instance;

namespace {

// The order has to follow the values of AudioSource::EOutput, because VisitFields passes this list
// along with the enum's number.
constexpr std::array<std::string_view, 3> OUTPUT_NAMES = {"Master", "SoundEffects", "Music"};
constexpr float SILENCE_DB = engine::AudioMixer::SILENCE_DB;

// A table value outside its allowed range is brought inside it, with a log line.
float Limited(float value, float low, float high, const Sound& row, const char* field) {
    // clamp returns a value inside the range unchanged, so the exact comparison below detects just
    // the values that were moved: a Volume of 1.5 becomes 1.0 and is logged, while 1.0 passes
    // silently.
    const float limited = std::clamp(value, low, high);
    if (limited != value) {
        engine::Log::Error("SoundManager: " + std::string(Sound::NameOf(row.Name)) + " " + field +
                           " " + std::to_string(value) + " is outside " + std::to_string(low) +
                           ".." + std::to_string(high));
    }
    return limited;
}

engine::AudioMixer* MainMixer() {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    return audio ? &audio->Mixer() : nullptr;
}

} // namespace

void SoundManager::VisitFields(engine::FieldVisitor& v) {
    int group = static_cast<int>(_sfxAudioGroup);
    v.Field("_sfxAudioGroup", group, OUTPUT_NAMES);
    _sfxAudioGroup = static_cast<engine::AudioSource::EOutput>(group);
    v.Field("_sounds", _sounds);
}

void SoundManager::Awake() {
    // A second manager removes its own object and leaves the first in charge. One whose object is
    // already being destroyed does not count, so a new manager can take over while the old one is
    // on its way out.
    if (Instance && Instance.Get() != this && !Instance->GetGameObject().IsDestroying()) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance.Reset(this);
    _audioDict.clear();
    for (const Sound& row : _sounds) {
        // Checked before a source is added, so a repeated row leaves no unused audio source on the
        // object.
        if (_audioDict.contains(row.Name)) {
            engine::Log::Error("SoundManager: the sound table names " +
                               std::string(Sound::NameOf(row.Name)) +
                               " twice; the later row is ignored");
            continue;
        }
        auto& source = GetGameObject().AddComponent<engine::AudioSource>();
        source.Clip = row.AudioClip;
        source.Output = _sfxAudioGroup;
        source.SetVolume(Limited(row.Volume, 0.0f, 1.0f, row, "Volume"));
        source.SetPitch(Limited(row.Pitch, 0.1f, 3.0f, row, "Pitch"));
        source.SetPanStereo(Limited(row.panStereo, -1.0f, 1.0f, row, "panStereo"));
        _audioDict[row.Name] = engine::Handle<engine::AudioSource>(source);
    }
}

engine::AudioSource* SoundManager::SourceOf(Sound::ESound eSound) const {
    auto found = _audioDict.find(eSound);
    return found == _audioDict.end() ? nullptr : found->second.Get();
}

namespace {
// The counts live outside the manager so that they outlast it when a scene is replaced; the map is
// created on first use.
std::map<Sound::ESound, int>& PlayCounts() {
    static std::map<Sound::ESound, int> counts;
    return counts;
}
} // namespace

// Asking for a sound that was never requested inserts an entry of zero and returns it.
int SoundManager::PlayCount(Sound::ESound eSound) { return PlayCounts()[eSound]; }

void SoundManager::PlaySound(Sound::ESound eSound, float pitch) {
    // Counted before the lookup, so a request for a sound missing from the table raises the count
    // too.
    ++PlayCounts()[eSound];
    engine::AudioSource* source = SourceOf(eSound);
    if (!source) {
        engine::Log::Error("SoundManager: no sound " + std::string(Sound::NameOf(eSound)) + " (" +
                           std::to_string(static_cast<int>(eSound)) + ") in the table");
        return;
    }
    source->SetPitch(pitch);
    source->PlayOneShot();
}

void SoundManager::SetSFXMute(bool bMute) {
    engine::AudioMixer* mixer = MainMixer();
    float level = 0.0f;
    if (!mixer || !mixer->GetFloat("SFXVolume", level)) {
        engine::Log::Error("SoundManager: no mixer to mute the sound effects with");
        return;
    }
    // The level must be saved before silence is written over it. With a level of -10, muting saves
    // -10 and unmuting brings it back; if the level was set to -5 in between, it no longer equals
    // SILENCE_DB and the -5 stays.
    if (bMute) {
        _originalSFXVolume = level;
        mixer->SetFloat("SFXVolume", SILENCE_DB);
    } else if (level == SILENCE_DB) {
        mixer->SetFloat("SFXVolume", _originalSFXVolume);
    }
}

} // namespace game
