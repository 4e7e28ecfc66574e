#pragma once
// Plays the game's short sound effects by name through the sound-effects group,
// and mutes that group while the stage prepares.

#include "engine/core/Component.h"
#include "game/presentation/Sound.h"

#include <map>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class SoundManager : public engine::Component {
public:
    static engine::Handle<SoundManager> Instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    void PlaySound(Sound::ESound eSound, float pitch = 1.0f);
    void SetSFXMute(bool bMute);

private:
    std::vector<Sound> _sounds;
    std::map<Sound::ESound, engine::AudioSource*> _audioDict;
    float _originalSFXVolume = 0.0f;
};

class BGMManager : public engine::Component {
public:
    static engine::Handle<BGMManager> Instance;

    void Awake() override;
    void PlayTitleBGM();
    void PlayStageBGM();
    void SetReversed(bool bReverse);
    void SetSlowed(bool bSlow);

private:
    engine::Routine E_ChangePitch(float targetPitch);
    engine::Routine E_ChangeSlowMultiplier(float targetSlowMultiplier);
    void ApplyStagePitch();

    std::vector<engine::AudioSource*> _audioSources;
    bool _isReversed = false;
    float _pitch = 1.0f;
    bool _isSlowedDown = false;
    float _slowMultiplier = 1.0f;
    engine::RoutineHandle _pitchRamp;
    engine::RoutineHandle _slowRamp;
};

} // namespace game
