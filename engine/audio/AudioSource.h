#pragma once
// A sound player on a scene object: a clip, an output group, volume, pitch (negative
// plays backwards), stereo pan and loop. Play restarts the source's own voice;
// PlayOneShot starts another voice that overlaps earlier plays. Stop ends them all.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/VoiceId.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <vector>

namespace engine {

class AudioSource final : public Component {
public:
    enum class EOutput { Master = 0, SoundEffects = 1, Music = 2 };

    AssetRef<AudioClip> Clip;
    EOutput Output = EOutput::SoundEffects;
    bool Loop = false;
    bool PlayOnAwake = false;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;

    void Play();
    void PlayOneShot();
    void Stop();
    bool IsPlaying() const;

    float GetVolume() const { return _volume; }
    void SetVolume(float volume);
    float GetPitch() const { return _pitch; }
    // Also changes voices that are playing, so a playing source can turn backwards.
    void SetPitch(float pitch);
    float GetPanStereo() const { return _pan; }
    void SetPanStereo(float pan);

    AudioMixer::Group Group() const;

private:
    void Forget();
    float _volume = 1.0f;
    float _pitch = 1.0f;
    float _pan = 0.0f;
    VoiceId _voice;
    std::vector<VoiceId> _oneShots;
};

} // namespace engine
