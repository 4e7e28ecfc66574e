#pragma once
// Plays the game's short sound effects by name through the sound-effects group,
// and mutes that group while the stage prepares. BGMManager plays the title and
// stage music and bends the stage music for the reversal and time-stop effects.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/presentation/Sound.h"

#include <map>
#include <vector>

namespace game {

class SoundManager : public engine::Component {
public:
    static engine::Handle<SoundManager> Instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Sets the sound's pitch (kept for later plays) and plays it once, overlapping any
    // earlier play still sounding. A sound missing from the table logs an error.
    void PlaySound(Sound::ESound eSound, float pitch = 1.0f);
    // How often each sound has been played in this program run (reports and tests).
    static int PlayCount(Sound::ESound eSound);
    // Muting saves the "SFXVolume" level; unmuting restores it only if nobody has
    // changed the level since (it is still at silence).
    void SetSFXMute(bool bMute);

    // The source playing that sound, or nullptr when the table has no such row.
    engine::AudioSource* SourceOf(Sound::ESound eSound) const;

private:
    engine::AudioSource::EOutput _sfxAudioGroup = engine::AudioSource::EOutput::SoundEffects;
    std::vector<Sound> _sounds;
    std::map<Sound::ESound, engine::Handle<engine::AudioSource>> _audioDict;
    float _originalSFXVolume = 0.0f;
};

class BGMManager : public engine::Component {
public:
    static engine::Handle<BGMManager> Instance;
    static constexpr float RAMP_DURATION = 0.5f;
    static constexpr float SLOW_MULTIPLIER = 0.4f;

    void Awake() override;
    void PlayTitleBGM();
    void PlayStageBGM();
    // Each starts a half-second ramp of the stage music's pitch; asking for the state
    // already set does nothing, and a new ramp replaces a running one of its kind.
    void SetReversed(bool bReverse);
    void SetSlowed(bool bSlow);

    // Element 0 plays the title music, element 1 the stage music.
    engine::AudioSource* TitleSource() const { return SourceAt(0); }
    engine::AudioSource* StageSource() const { return SourceAt(1); }

private:
    engine::Routine E_ChangePitch(float targetPitch);
    engine::Routine E_ChangeSlowMultiplier(float targetSlowMultiplier);
    void ApplyStagePitch();
    void PlayOnly(size_t index);
    engine::AudioSource* SourceAt(size_t index) const;

    std::vector<engine::Handle<engine::AudioSource>> _audioSources;
    bool _isReversed = false;
    float _pitch = 1.0f;
    bool _isSlowedDown = false;
    float _slowMultiplier = 1.0f;
    engine::RoutineHandle _pitchRamp;
    engine::RoutineHandle _slowRamp;
};

} // namespace game
